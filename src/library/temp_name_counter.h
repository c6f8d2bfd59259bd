#pragma once

#include <QString>
#include <cstdint>

// The process's counter of temporary names: each call gives its current value and increases
// it by one. It only grows.
std::uint64_t nextTempNameNumber();

// `finalPath` + "." + local time in microseconds since the epoch + "." + counter + ".part":
// the name a file is written under before it is moved onto `finalPath`, in the same folder.
QString temporaryNameFor(const QString& finalPath);

// Whether a file name (no folder) is one that temporaryNameFor makes, and its time stamp.
bool isTemporaryName(const QString& fileName, std::int64_t* micros = nullptr);
