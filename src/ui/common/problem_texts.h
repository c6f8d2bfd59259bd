#pragma once

// The screens' problem texts: the short reasons of failures that carry no message of their own.
// They are made in the library, whose failure texts put them into sentences of their own.
#include "library/failure_texts/human_error.h"
