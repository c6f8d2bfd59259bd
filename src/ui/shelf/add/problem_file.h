#pragma once

#include <QString>

// A file that could not be added, or is already in the library, with the reason for the user:
// a row of every list of problems that adding books shows.
struct ProblemFile {
    QString name;    // the file name as picked
    QString reason;  // a text for the user

    bool operator==(const ProblemFile&) const = default;
};
