#pragma once

#include <QString>
#include <cstdint>

// The process's counter of temporary names: each call gives its current value and increases
// it by one. It only grows.
std::uint64_t nextTempNameNumber();

// The name a file is written under before it is moved onto `finalPath`, in the same folder:
// ".lunoka-" + local time in microseconds since the epoch + "-" + counter + ".part". It is
// short whatever the final name (a long final name plus a suffix would pass the file system's
// limit), hidden, and ends in ".part", so a rescan never takes it for a book.
QString temporaryNameFor(const QString& finalPath);

// Whether a file name (no folder) is a temporary name of this program, in the form above or in
// the form of earlier versions (final name + "." + stamp + "." + counter + ".part"), and its
// time stamp.
bool isTemporaryName(const QString& fileName, std::int64_t* micros = nullptr);
// A temporary name in the form above (it names no final file).
bool isShortTemporaryName(const QString& fileName);
