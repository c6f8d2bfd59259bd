#pragma once

#include <QString>

class NavigationStack;
class OverlayHost;
class QElapsedTimer;
class QWidget;
class ReaderApp;
class ShelfScreen;

// The environment variable that asks for the reports below (any value).
inline constexpr const char* kShownReportVariable = "LUNOKA_REPORT_SHOWN";

// The line written once the window is on screen with the shelf's content, with the family of
// the menus' font:
// shown title="[Lunoka]Reader" screen=shelf-screen view=empty menu_font="Onest" cpu_ms=95 ms=412
QString shownReportLine(const QWidget& window, const ShelfScreen& shelf, qint64 cpuMs,
                        qint64 elapsedMs);

// The processor time the whole process (every thread) has used so far, in milliseconds.
qint64 processCpuMs();

// Writes that line to stderr once the window is exposed, the shelf has finished its first
// load (its spinner gone) and then been painted, `started` counting from the program's start.
// For the smoke test and the start-up benchmark of the real program; nothing is written when
// the condition never holds.
void reportWhenShown(QWidget* window, ShelfScreen* shelf, const QElapsedTimer& started);

// What the window shows: the screen on top of the navigation stack, the view that screen shows
// (the shelf's, the reader's with "+hint" and "+menu" while those are up, the PDF screen's)
// and the open layers, the lowest first, a dialog with its title:
// screen top=reader-screen view=reader-page+menu layers=none
// screen top=shelf-screen view=shelf layers=add-summary:"Added 9, already there 0, didn't open 0"
QString screenReportLine(const NavigationStack& stack, const OverlayHost* overlays);

// From now on writes that line to stderr whenever it changes (looked at every 10 ms), and
// `snack text="…"` for every snack of the window. For the end-to-end run of the real program,
// which drives the window by input events alone and waits on these lines.
void reportScreens(ReaderApp* app);
