#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A whole process's run: its wall time, processor time (user and system) and largest resident
// size.
struct ChildRun {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
};

// Runs a program to its end, its output thrown away; none when it cannot start or fails.
// Spawned, not forked: a fork would copy this process's page tables and count that against
// the program.
std::optional<ChildRun> runChild(const QString& program, const QStringList& arguments);
