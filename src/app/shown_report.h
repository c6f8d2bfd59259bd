#pragma once

#include <QString>

class QElapsedTimer;
class QWidget;
class ShelfScreen;

// The environment variable that asks for the report below (any value).
inline constexpr const char* kShownReportVariable = "LUNOKA_REPORT_SHOWN";

// The line written once the window is on screen with the shelf's content:
// shown title="[Lunoka]Reader" screen=shelf-screen view=empty cpu_ms=95 ms=412
QString shownReportLine(const QWidget& window, const ShelfScreen& shelf, qint64 cpuMs,
                        qint64 elapsedMs);

// The processor time the whole process (every thread) has used so far, in milliseconds.
qint64 processCpuMs();

// Writes that line to stderr once the window is exposed, the shelf has finished its first
// load (its spinner gone) and then been painted, `started` counting from the program's start.
// For the smoke test and the start-up benchmark of the real program; nothing is written when
// the condition never holds.
void reportWhenShown(QWidget* window, ShelfScreen* shelf, const QElapsedTimer& started);
