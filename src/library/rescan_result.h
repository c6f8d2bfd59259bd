#pragma once

// The counts of one rescan of the library folder (ImportService::rescan).
struct RescanResult {
    int added = 0;          // files that became new records
    int removed = 0;        // records whose file was missing and that were deleted
    int moved = 0;          // records found again under a new path
    int unavailable = 0;    // records whose file was missing and that were left alone
    int copiesSkipped = 0;  // files whose content the library holds under another present path

    bool operator==(const RescanResult&) const = default;
};
