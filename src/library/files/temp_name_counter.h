#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The process's counter of temporary names: each call gives its current value and increases
// it by one. It only grows.
std::uint64_t nextTempNameNumber();

// The name a file is written under before it is moved onto `finalPath`, in the same folder:
// ".lunoka-" + local time in microseconds since the epoch + "-" + counter + "-" + this
// process's id + "-" + this machine's key (temporaryMachineKey) + ".part". It is short whatever
// the final name (a long final name plus a suffix would pass the file system's limit), hidden,
// and ends in ".part", so a rescan never takes it for a book; its owner tells the start-up
// clean-up of another process to leave it alone while that owner lives.
QString temporaryNameFor(const QString& finalPath);

// Whether a file name (no folder) is a temporary name of this program, in the form above or in
// the forms of earlier versions (the same without the owner; the final name + "." + stamp +
// "." + counter + ".part"), and its time stamp.
bool isTemporaryName(const QString& fileName, std::int64_t* micros = nullptr);
// A temporary name of the ".lunoka-" forms (it names no final file).
bool isShortTemporaryName(const QString& fileName);

// The process and machine a temporary name carries; none for the forms of earlier versions.
struct TemporaryOwner {
    long long pid = 0;
    QString machineKey;
};
std::optional<TemporaryOwner> temporaryOwner(const QString& fileName);
// This machine's key in temporary names: eight hexadecimal digits of its name's SHA-1.
QString temporaryMachineKey();
