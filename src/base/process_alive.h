#pragma once

#include <QString>

// This process's id.
long long currentProcessId();

// Whether a process of that id runs on this machine now. Ids are reused, so a true answer may
// be another process than the one that once had the id; a false one is sure. Ids of 0 and less
// are no process.
bool processIsAlive(long long pid);

// This machine's name, as lock files and temporary names record it.
QString machineName();
