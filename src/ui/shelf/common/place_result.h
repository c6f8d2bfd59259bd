#pragma once

#include "library/book_naming.h"

// What the user wants done with the placement chosen in the author and series dialog.
enum class PlaceAction { confirm, skip, applyRest };

// The answer of the author and series dialog: the action and the placement.
struct PlaceResult {
    PlaceAction action = PlaceAction::confirm;
    ImportDecision decision;

    bool operator==(const PlaceResult&) const = default;
};
