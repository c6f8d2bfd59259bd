/*
 * Checks how a window's saved bounds are read, corrected for the displays, applied at start and
 * written back after changes. setupDesktopWindow() reads the placement from the preferences, sets
 * up and shows the window, and returns a recorder that follows the window's events and writes 400
 * ms after the last one that counts. FakeWindow logs the calls it gets and ManualScheduler moves
 * time by hand, so the tests can compare exact call lists and write counts. The last two tests run
 * the same code on a Qt widget.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "settings/preferences_store.h"

namespace {

using namespace std::chrono_literals;

// Has to be the key that the tested code reads and writes; with another one the prepared
// placements would not be found.
const QString kKey = QStringLiteral("window_bounds_v1");

// A window that records what it is told, with displays of its own.
class FakeWindow final : public DesktopWindow {
public:
    // During set-up the title and the minimum size come first, so the tests look for the placement
    // from index 2 on.
    QStringList calls;
    QRectF currentBounds{0, 0, 640, 480};
    bool maximized = false;
    bool minimized = false;
    bool fullScreen = false;
    QList<QRectF> areas;
    std::optional<QRectF> primary = QRectF(0, 0, 1920, 1040);
    bool displaysFail = false;
    QMarginsF frame;
    // Known by default, so set-up works with the given frame at once; the tests of a late frame
    // set this to false and emit the framed event themselves.
    bool frameKnown = true;
    std::function<void(WindowEvent)> listener;

    FakeWindow() { areas.append(QRectF(0, 0, 1920, 1040)); }

    void setTitle(const QString& title) override { calls << "title " + title; }
    void setMinimumSize(QSizeF size) override {
        calls << QStringLiteral("minimum %1x%2").arg(size.width()).arg(size.height());
    }
    void setSize(QSizeF size) override {
        calls << QStringLiteral("size %1x%2").arg(size.width()).arg(size.height());
        currentBounds.setSize(size);
    }
    // Changes the bounds without emitting an event. A test that wants the recorder to notice a
    // change calls emit() itself.
    void setBounds(const QRectF& bounds) override {
        calls << QStringLiteral("bounds %1,%2 %3x%4")
                     .arg(bounds.left())
                     .arg(bounds.top())
                     .arg(bounds.width())
                     .arg(bounds.height());
        currentBounds = bounds;
    }
    void center() override {
        // Works out the position with the real centring helper, so the bounds after set-up can be
        // compared with exact numbers.
        calls << "center";
        currentBounds = centreInWorkArea(currentBounds.size(),
                                         primary.value_or(QRectF(0, 0, 1920, 1040)), frame);
    }
    void show() override { calls << "show"; }
    // Only sets the flag and leaves the bounds alone; a test that needs the size of a maximised
    // window assigns it to currentBounds.
    void maximize() override {
        calls << "maximize";
        maximized = true;
    }
    QRectF bounds() const override { return currentBounds; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    bool isFullScreen() const override { return fullScreen; }
    QMarginsF frameMargins() const override { return frame; }
    bool isFrameKnown() const override { return frameKnown; }
    void setEventListener(std::function<void(WindowEvent)> l) override { listener = std::move(l); }
    QList<QRectF> workAreas() const override {
        // Only this query fails. The primary area still answers, so the failing case covers an
        // exception from the list of areas.
        if (displaysFail) throw std::runtime_error("no displays");
        return areas;
    }
    std::optional<QRectF> primaryWorkArea() const override { return primary; }

    // A listener must have been set: calling an empty std::function throws std::bad_function_call.
    void emit(WindowEvent event) { listener(event); }
};

// The last argument is inserted as bare JSON text, so "true" becomes the boolean and not a string.
// Large numbers come out with an exponent, such as 1e+07, which JSON accepts.
QString savedText(double x, double y, double w, double h, const char* max = "false") {
    return QStringLiteral(R"({"x": %1, "y": %2, "w": %3, "h": %4, "max": %5})")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(QString::fromLatin1(max));
}

nlohmann::json written(const MemoryPreferencesStore& prefs) {
    // A missing entry is parsed as JSON null; empty text would make parse() throw.
    return nlohmann::json::parse(prefs.getString(kKey).value_or("null").toStdString());
}

TEST(WindowPlacementTest, ReadsOnlyWholeValidPlacements) {
    struct Case {
        const char* text;
        std::optional<SavedWindow> expected;
    };
    // A bad number rejects the whole placement, while a missing or wrong "max" only counts as
    // false. In the 1e308 case x and w are both finite, but the right edge, their sum, overflows
    // to infinity. The upper limit shows at the end: a width of 16777216 is refused, and 16777215
    // is accepted, even with x at -16777215.
    const Case cases[] = {
        {R"({"x": 100, "y": 80, "w": 900, "h": 700, "max": false})",
         SavedWindow{false, QRectF(100, 80, 900, 700)}},
        // Integers and reals are both numbers; "max" must be the JSON value true.
        {R"({"x": 1.5, "y": -20.0, "w": 480, "h": 600.0, "max": true})",
         SavedWindow{true, QRectF(1.5, -20, 480, 600)}},
        {R"({"x": 0, "y": 0, "w": 900, "h": 700, "max": "true"})",
         SavedWindow{false, QRectF(0, 0, 900, 700)}},
        {R"({"x": 0, "y": 0, "w": 900, "h": 700})", SavedWindow{false, QRectF(0, 0, 900, 700)}},
        // Too small by one pixel in either direction.
        {R"({"x": 0, "y": 0, "w": 479, "h": 700})", std::nullopt},
        {R"({"x": 0, "y": 0, "w": 900, "h": 599})", std::nullopt},
        {R"({"x": 0, "y": 0, "w": 479.9, "h": 700})", std::nullopt},
        // Malformed, a member missing or no number, not finite.
        {"{\"x\": 0, ", std::nullopt},
        {"[0, 0, 900, 700]", std::nullopt},
        {R"({"x": 0, "y": 0, "w": 900})", std::nullopt},
        {R"({"x": "0", "y": 0, "w": 900, "h": 700})", std::nullopt},
        {R"({"x": null, "y": 0, "w": 900, "h": 700})", std::nullopt},
        {R"({"x": 1e400, "y": 0, "w": 900, "h": 700})", std::nullopt},
        {R"({"x": 1e308, "y": 0, "w": 1e308, "h": 700})", std::nullopt},
        // Beyond any desktop, and beyond what a widget's int geometry holds.
        {R"({"x": 3e9, "y": 0, "w": 900, "h": 700})", std::nullopt},
        {R"({"x": 0, "y": -3e9, "w": 900, "h": 700})", std::nullopt},
        {R"({"x": 0, "y": 0, "w": 1e12, "h": 1e12})", std::nullopt},
        {R"({"x": 0, "y": 0, "w": 16777216, "h": 700})", std::nullopt},
        {R"({"x": -16777215, "y": 0, "w": 16777215, "h": 700})",
         SavedWindow{false, QRectF(-16777215, 0, 16777215, 700)}},
    };
    for (const Case& c : cases) {
        MemoryPreferencesStore prefs;
        prefs.setString(kKey, QString::fromUtf8(c.text));
        EXPECT_EQ(readSavedWindow(prefs), c.expected) << c.text;
    }
    MemoryPreferencesStore empty;
    // A store without the key gives the same answer as an unusable text, so callers have one case
    // to handle.
    EXPECT_EQ(readSavedWindow(empty), std::nullopt);
}

TEST(WindowPlacementTest, EncodesTheNumbersAsRealsInOrder) {
    // The whole text is compared, so the order of the members and the .0 on whole numbers are part
    // of the stored format.
    EXPECT_EQ(encodeSavedWindow({false, QRectF(100, 80, 1100, 780)}),
              R"({"x":100.0,"y":80.0,"w":1100.0,"h":780.0,"max":false})");
    EXPECT_EQ(encodeSavedWindow({true, QRectF(-12.5, 0, 480, 600)}),
              R"({"x":-12.5,"y":0.0,"w":480.0,"h":600.0,"max":true})");
    // What is written reads back the same.
    MemoryPreferencesStore prefs;
    // Quarters and halves are exact in binary, so the values can be compared for equality after
    // the way through text.
    const SavedWindow placement{true, QRectF(10.25, 20, 700, 650.5)};
    prefs.setString(kKey, encodeSavedWindow(placement));
    EXPECT_EQ(readSavedWindow(prefs), placement);
}

TEST(WindowPlacementTest, PlaceOnScreenKeepsRectanglesThatShowAndCentresTheRest) {
    const QRectF screen(0, 0, 1920, 1040);
    // Stands to the right of the first display. Together they span 1920 + 1280 = 3200 px, the
    // width to which the rectangle across two displays is cut.
    const QRectF second(1920, 0, 1280, 1000);
    struct Case {
        const char* what;
        QRectF rect;
        QList<QRectF> areas;
        std::optional<QRectF> primary;
        QRectF expected;
    };
    // Centring keeps the size: (1920 - 900) / 2 = 510 and (1040 - 700) / 2 = 170. With no primary
    // the first area listed counts, here the second display: 1920 + (1280 - 900) / 2 = 2110 and
    // (1000 - 700) / 2 = 150. A rectangle that is cut keeps its position along the other axis
    // where it still shows, as in the wider case, which stays at y 300.
    const Case cases[] = {
        {"inside", QRectF(100, 80, 900, 700), {screen}, screen, QRectF(100, 80, 900, 700)},
        {"no displays known",
         QRectF(-5000, 0, 900, 700),
         {},
         std::nullopt,
         QRectF(-5000, 0, 900, 700)},
        // 40 x 40 of overlap keeps it, even when most of the window is outside.
        {"40 by 40", QRectF(1880, 1000, 900, 700), {screen}, screen, QRectF(1880, 1000, 900, 700)},
        // 39 one way and more the other: centred on the primary area with its own size.
        {"39 across", QRectF(1881, 100, 900, 700), {screen}, screen, QRectF(510, 170, 900, 700)},
        {"39 down", QRectF(100, 1001, 900, 700), {screen}, screen, QRectF(510, 170, 900, 700)},
        // Too big for the primary area: cut to it.
        {"huge", QRectF(5000, 5000, 3000, 2000), {screen}, screen, QRectF(0, 0, 1920, 1040)},
        {"taller than the area",
         QRectF(-3000, 0, 800, 1500),
         {screen},
         screen,
         QRectF(560, 0, 800, 1040)},
        // On the second display; lost displays go to the primary, else the first area.
        {"second display",
         QRectF(2000, 100, 900, 700),
         {screen, second},
         screen,
         QRectF(2000, 100, 900, 700)},
        {"no primary",
         QRectF(9000, 9000, 900, 700),
         {second, screen},
         std::nullopt,
         QRectF(2110, 150, 900, 700)},
        // Larger than the displays: cut to them and laid onto them, also where it overlaps.
        {"far larger", QRectF(0, 0, 100000, 100000), {screen}, screen, QRectF(0, 0, 1920, 1040)},
        {"wider", QRectF(1880, 300, 2500, 700), {screen}, screen, QRectF(0, 300, 1920, 700)},
        {"taller, overlapping",
         QRectF(100, -500, 900, 5000),
         {screen},
         screen,
         QRectF(100, 0, 900, 1040)},
        // Cut to the size of both displays, it overlaps them again.
        {"across two displays",
         QRectF(-90000, 10, 95000, 900),
         {screen, second},
         screen,
         QRectF(0, 10, 3200, 900)},
        // Cut across, it still lies below the displays: centred.
        {"below the displays",
         QRectF(-99000, 5000, 99100, 700),
         {screen},
         screen,
         QRectF(0, 170, 1920, 700)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreen(c.rect, c.areas, c.primary), c.expected) << c.what;
}

TEST(WindowPlacementTest, FirstStartCentresTheDefaultSizeAndWritesNothing) {
    MemoryPreferencesStore prefs;
    FakeWindow window;
    ManualScheduler scheduler;
    auto recorder = setupDesktopWindow(prefs, &window, &scheduler);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(window.calls, QStringList({"title [Lunoka]Reader", "minimum 480x600", "size 1100x780",
                                         "center", "show"}));
    // (1920 - 1100) / 2 = 410 and (1040 - 780) / 2 = 130. The recorder knows these bounds from
    // set-up, before any event has come.
    EXPECT_EQ(recorder->lastNormalBounds(), QRectF(410, 130, 1100, 780));
    // Far longer than the 400 ms delay, so a write started by set-up itself would have been made
    // by now.
    scheduler.advance(10s);
    EXPECT_EQ(prefs.writeCount(), 0);
}

TEST(WindowPlacementTest, TheFirstWindowFitsTheScreensWorkArea) {
    struct Case {
        const char* what;
        QRectF area;
        QMarginsF frame;
        QString expectedSize;
    };
    // The default 1100x780 is cut to the area less the frame: 728 - 32 - 8 = 688 high, 776 - 24 -
    // 1 = 751 high, and 800 - 8 - 8 = 784 wide. On the smallest screen only 600 - 40 = 560 would
    // be left of the height, so the minimum of 600 wins.
    const Case cases[] = {
        {"1366 x 768 with a task bar", QRectF(0, 0, 1366, 728), QMarginsF(8, 32, 8, 8),
         "size 1100x688"},
        {"1366 x 768 without a frame", QRectF(0, 0, 1366, 768), QMarginsF(), "size 1100x768"},
        {"1280 x 800 under a top panel", QRectF(0, 24, 1280, 776), QMarginsF(1, 24, 1, 1),
         "size 1100x751"},
        {"1920 x 1080", QRectF(0, 0, 1920, 1040), QMarginsF(8, 32, 8, 8), "size 1100x780"},
        // Never below the minimum size, even on a smaller screen.
        {"800 x 600", QRectF(0, 0, 800, 600), QMarginsF(8, 32, 8, 8), "size 784x600"},
    };
    for (const Case& c : cases) {
        MemoryPreferencesStore prefs;
        FakeWindow window;
        window.areas = {c.area};
        window.primary = c.area;
        window.frame = c.frame;
        auto recorder = setupDesktopWindow(prefs, &window);
        EXPECT_EQ(window.calls.value(2), c.expectedSize) << c.what;
        EXPECT_EQ(window.calls.value(3), "center") << c.what;
    }
    // Without a primary display the first work area counts; without any, the default stays.
    MemoryPreferencesStore prefs;
    FakeWindow window;
    window.areas = {QRectF(0, 0, 1366, 728)};
    window.primary.reset();
    auto recorder = setupDesktopWindow(prefs, &window);
    // The fake's frame is zero here, so the full 728 px of the area's height go to the content.
    EXPECT_EQ(window.calls.value(2), "size 1100x728");
    FakeWindow unknown;
    unknown.areas.clear();
    unknown.primary.reset();
    recorder = setupDesktopWindow(prefs, &unknown);
    // With no area to measure against, nothing is cut.
    EXPECT_EQ(unknown.calls.value(2), "size 1100x780");
}

TEST(WindowPlacementTest, TheFrameIsCentredAndKeptInsideTheWorkArea) {
    const QRectF small(0, 0, 1366, 768);
    const QMarginsF assumed(8, 32, 8, 8);
    struct Centred {
        const char* what;
        QSizeF size;
        QRectF area;
        QMarginsF frame;
        QRectF expected;
    };
    // The frame is centred and the result is the content inside it. In the first case the outer
    // width is 1100 + 8 + 8 = 1116, which leaves (1366 - 1116) / 2 = 125 on each side; the left
    // margin of 8 makes 133. The outer height of 728 + 40 fills the 768, so the content starts
    // right under the title bar at 32. Under the top panel the content starts at 24 + 24 = 48.
    const Centred centred[] = {
        {"1366 x 768", QSizeF(1100, 728), small, assumed, QRectF(133, 32, 1100, 728)},
        {"under a top panel", QSizeF(1100, 751), QRectF(0, 24, 1280, 776), QMarginsF(1, 24, 1, 1),
         QRectF(90, 48, 1100, 751)},
        // Taller than the area: the title bar stays at its top.
        {"taller than the area", QSizeF(784, 600), QRectF(0, 0, 800, 600), assumed,
         QRectF(8, 32, 784, 600)},
    };
    for (const Centred& c : centred)
        EXPECT_EQ(centreInWorkArea(c.size, c.area, c.frame), c.expected) << c.what;

    struct Fitted {
        const char* what;
        QRectF bounds;
        QMarginsF frame;
        QRectF area;
        QRectF expected;
    };
    // Bounds are the content; the frame around it must fit. A bottom at 780 moves up to 768, so
    // the top becomes 768 - 728 = 40. With margins of 52 and 4 only 768 - 56 = 712 px are left, so
    // the height is cut and the top put at 52. Past the right edge, x becomes 1366 - 700 = 666. In
    // the last case the frame needs 640 px of the 600, and the content keeps its size and corner.
    const Fitted fitted[] = {
        {"inside", QRectF(133, 32, 1100, 728), assumed, small, QRectF(133, 32, 1100, 728)},
        // A 20 px title bar over content that starts at 52: the bottom was at 780.
        {"bottom past the area", QRectF(133, 52, 1100, 728), QMarginsF(0, 20, 0, 0), small,
         QRectF(133, 40, 1100, 728)},
        // A title bar taller than the one assumed: cut to the area's height.
        {"taller title bar", QRectF(133, 32, 1100, 728), QMarginsF(4, 52, 4, 4), small,
         QRectF(133, 52, 1100, 712)},
        {"past the right edge", QRectF(900, 100, 700, 600), QMarginsF(), small,
         QRectF(666, 100, 700, 600)},
        // Never below the minimum size: the top-left corner stays inside.
        {"smaller than the minimum", QRectF(8, 32, 784, 600), assumed, QRectF(0, 0, 800, 600),
         QRectF(8, 32, 784, 600)},
    };
    for (const Fitted& c : fitted)
        EXPECT_EQ(fitFrameIntoWorkArea(c.bounds, c.area, c.frame), c.expected) << c.what;
}

TEST(WindowPlacementTest, TheFirstWindowIsFittedAgainOnceItsFrameIsKnown) {
    const QRectF small(0, 0, 1366, 768);
    // Set to the frame the window reports and whether that frame is already the real one. The area
    // is the same in all blocks, so differences in the results come from the frame alone.
    const auto window = [&](bool known, QMarginsF frame) {
        auto w = std::make_unique<FakeWindow>();
        w->areas = {small};
        w->primary = small;
        w->frame = frame;
        w->frameKnown = known;
        return w;
    };
    {
        // Placed for the assumed frame; the window manager's title bar is taller.
        MemoryPreferencesStore prefs;
        auto w = window(false, window_placement::kAssumedFrame);
        ManualScheduler scheduler;
        auto recorder = setupDesktopWindow(prefs, w.get(), &scheduler);
        // The assumed frame takes 40 px of the height, which cuts the default 780 to 768 - 40 =
        // 728.
        EXPECT_EQ(w->calls.mid(2), QStringList({"size 1100x728", "center", "show"}));
        EXPECT_EQ(w->currentBounds, QRectF(133, 32, 1100, 728));
        w->frame = QMarginsF(4, 52, 4, 4);
        w->frameKnown = true;
        w->emit(WindowEvent::framed);
        // The real frame takes 52 + 4 = 56 px, so 712 are left under a title bar of 52. Index 5 is
        // the first call after the five of set-up.
        EXPECT_EQ(w->calls.value(5), "bounds 133,52 1100x712");
        EXPECT_EQ(w->calls.size(), 6);
        // Only the first placement, only once.
        w->emit(WindowEvent::framed);
        EXPECT_EQ(w->calls.size(), 6);
    }
    {
        // Known at set-up: fitted with the real frame at once.
        MemoryPreferencesStore prefs;
        auto w = window(true, QMarginsF(4, 52, 4, 4));
        auto recorder = setupDesktopWindow(prefs, w.get());
        EXPECT_EQ(w->calls.mid(2), QStringList({"size 1100x712", "center", "show"}));
        EXPECT_EQ(w->currentBounds, QRectF(133, 52, 1100, 712));
    }
    {
        // Moved before the frame came: it stays where it was moved.
        MemoryPreferencesStore prefs;
        auto w = window(false, window_placement::kAssumedFrame);
        ManualScheduler scheduler;
        auto recorder = setupDesktopWindow(prefs, w.get(), &scheduler);
        // The position changes first and the event follows, because the listener reads the bounds
        // from the window. The five calls checked below are those of set-up: title, minimum, size,
        // center and show.
        w->currentBounds.moveTo(300, 100);
        w->emit(WindowEvent::moved);
        w->frame = QMarginsF(4, 52, 4, 4);
        w->frameKnown = true;
        w->emit(WindowEvent::framed);
        EXPECT_EQ(w->calls.size(), 5);
    }
    {
        // A saved placement is restored as saved, frame or not.
        MemoryPreferencesStore prefs;
        // The bottom lies at 52 + 728 = 780, past the area's 768, so a second fit would show up
        // here as one more bounds call.
        prefs.setString(kKey, savedText(133, 52, 1100, 728));
        auto w = window(false, window_placement::kAssumedFrame);
        auto recorder = setupDesktopWindow(prefs, w.get());
        w->frame = QMarginsF(0, 20, 0, 0);
        w->frameKnown = true;
        w->emit(WindowEvent::framed);
        EXPECT_EQ(w->calls.mid(2), QStringList({"bounds 133,52 1100x728", "show"}));
    }
}

TEST(WindowPlacementTest, RestoresSavedBoundsAndMaximisesAfterShowing) {
    MemoryPreferencesStore prefs;
    prefs.setString(kKey, savedText(100, 80, 900, 700));
    FakeWindow window;
    auto recorder = setupDesktopWindow(prefs, &window);
    EXPECT_EQ(window.calls.mid(2), QStringList({"bounds 100,80 900x700", "show"}));

    prefs.setString(kKey, savedText(100, 80, 900, 700, "true"));
    FakeWindow maximised;
    ManualScheduler scheduler;
    recorder = setupDesktopWindow(prefs, &maximised, &scheduler);
    // The bounds are set before the window is shown and maximised, so it has the saved rectangle
    // to go back to when it is no longer maximised.
    EXPECT_EQ(maximised.calls.mid(2), QStringList({"bounds 100,80 900x700", "show", "maximize"}));
    // The maximised window is full-screen sized; the next write keeps the normal bounds.
    maximised.currentBounds = QRectF(0, 0, 1920, 1040);
    maximised.emit(WindowEvent::maximized);
    maximised.emit(WindowEvent::resized);
    scheduler.advance(400ms);
    const nlohmann::json json = written(prefs);
    EXPECT_EQ(json["x"], 100.0);
    EXPECT_EQ(json["w"], 900.0);
    EXPECT_EQ(json["h"], 700.0);
    EXPECT_EQ(json["max"], true);
}

TEST(WindowPlacementTest, EdgeSizesAndOverlapsAtStart) {
    struct Case {
        const char* what;
        QString saved;
        QString expectedCall;
    };
    // A placement refused on reading leads to the default "size" call, one that is read and
    // corrected to a "bounds" call. That tells the last two cases apart: 1e7 is within the limits
    // and gets cut to the area, while 5e9 is beyond them and counts as nothing saved.
    const Case cases[] = {
        {"479 wide", savedText(100, 80, 479, 700), "size 1100x780"},
        {"599 high", savedText(100, 80, 900, 599), "size 1100x780"},
        {"480 x 600", savedText(100, 80, 480, 600), "bounds 100,80 480x600"},
        // Overlapping the only work area by 39 px: centred on it.
        {"39 px overlap", savedText(1881, 300, 900, 700), "bounds 510,170 900x700"},
        {"40 px overlap", savedText(1880, 300, 900, 700), "bounds 1880,300 900x700"},
        // Wider than the work area: cut to it and laid onto it.
        {"wider than the area", savedText(1880, 300, 2500, 700), "bounds 0,300 1920x700"},
        {"far larger", savedText(0, 0, 1e7, 1e7), "bounds 0,0 1920x1040"},
        {"beyond int", savedText(0, 0, 5e9, 700), "size 1100x780"},
    };
    for (const Case& c : cases) {
        MemoryPreferencesStore prefs;
        prefs.setString(kKey, c.saved);
        FakeWindow window;
        auto recorder = setupDesktopWindow(prefs, &window);
        EXPECT_EQ(window.calls.value(2), c.expectedCall) << c.what;
    }
}

TEST(WindowPlacementTest, FailingDisplayQueriesKeepTheSavedRectangle) {
    MemoryPreferencesStore prefs;
    prefs.setString(kKey, savedText(-4000, -4000, 900, 700));
    FakeWindow window;
    window.displaysFail = true;
    auto recorder = setupDesktopWindow(prefs, &window);
    // The exception must not leave set-up. With no areas known the rectangle is kept as saved,
    // although it lies wholly outside the fake's display and would otherwise be centred.
    EXPECT_EQ(window.calls.value(2), "bounds -4000,-4000 900x700");
}

TEST(WindowPlacementTest, NoWindowDoesNothing) {
    MemoryPreferencesStore prefs;
    // A null window is accepted and gives no recorder, so callers must be ready for a null result.
    EXPECT_EQ(setupDesktopWindow(prefs, nullptr), nullptr);
    EXPECT_EQ(prefs.writeCount(), 0);
}

TEST(WindowPlacementTest, ABurstOfMovesWritesOnce400MsAfterTheLast) {
    MemoryPreferencesStore prefs;
    FakeWindow window;
    ManualScheduler scheduler;
    auto recorder = setupDesktopWindow(prefs, &window, &scheduler);
    // Each event comes 100 ms after the one before and restarts the 400 ms wait, so nothing is
    // written during the burst. The loop ends with 100 ms already gone since the last event.
    for (int i = 0; i < 5; ++i) {
        window.currentBounds.moveTo(10 * i, 20);
        window.emit(i % 2 ? WindowEvent::moved : WindowEvent::resized);
        scheduler.advance(100ms);
    }
    EXPECT_EQ(prefs.writeCount(), 0);
    scheduler.advance(299ms);  // 399 ms after the last move
    EXPECT_EQ(prefs.writeCount(), 0);
    scheduler.advance(1ms);
    EXPECT_EQ(prefs.writeCount(), 1);
    // The last round has i = 4, so x is 40; the size is still the default from set-up.
    EXPECT_EQ(prefs.getString(kKey), R"({"x":40.0,"y":20.0,"w":1100.0,"h":780.0,"max":false})");
    // The wait is for one write only; without a new event no second one follows.
    scheduler.advance(10s);
    EXPECT_EQ(prefs.writeCount(), 1);
}

TEST(WindowPlacementTest, OnlyNormalBoundsAreRecorded) {
    MemoryPreferencesStore prefs;
    prefs.setString(kKey, savedText(100, 80, 900, 700));
    FakeWindow window;
    ManualScheduler scheduler;
    auto recorder = setupDesktopWindow(prefs, &window, &scheduler);
    const QRectF normal(100, 80, 900, 700);
    struct Step {
        bool maximized, minimized, fullScreen;
        WindowEvent event;
    };
    // Resizing while maximised, minimised or full screen leaves the normal bounds alone.
    const Step steps[] = {
        {true, false, false, WindowEvent::resized},
        {false, true, false, WindowEvent::resized},
        {false, false, true, WindowEvent::resized},
        {true, false, false, WindowEvent::moved},
    };
    for (const Step& s : steps) {
        window.maximized = s.maximized;
        window.minimized = s.minimized;
        window.fullScreen = s.fullScreen;
        // The bounds of the whole area are in place before each event, so a recorder that ignored
        // the state flags would take them over and fail the check below.
        window.currentBounds = QRectF(0, 0, 1920, 1040);
        window.emit(s.event);
        EXPECT_EQ(recorder->lastNormalBounds(), normal);
    }
    // "max" tells the state when the timer fires.
    window.maximized = true;
    window.minimized = window.fullScreen = false;
    scheduler.advance(400ms);
    EXPECT_EQ(written(prefs)["max"], true);
    EXPECT_EQ(written(prefs)["w"], 900.0);
    // Minimising and other events are not recorded at all.
    window.emit(WindowEvent::minimized);
    window.emit(WindowEvent::other);
    // The write above ended the last wait, so a pending save here could only come from the two
    // events just sent.
    EXPECT_FALSE(recorder->isSavePending());
    // Restored: the normal bounds are the window's again.
    window.maximized = false;
    window.currentBounds = QRectF(30, 40, 800, 650);
    // The restored event has to be enough by itself to take over the new bounds and to start the
    // wait; no move or resize comes with it.
    window.emit(WindowEvent::restored);
    scheduler.advance(400ms);
    EXPECT_EQ(written(prefs)["max"], false);
    EXPECT_EQ(written(prefs)["x"], 30.0);
    EXPECT_EQ(written(prefs)["h"], 650.0);
}

TEST(WindowPlacementTest, AFailedWriteIsOnlyLogged) {
    MemoryPreferencesStore prefs;
    FakeWindow window;
    ManualScheduler scheduler;
    auto recorder = setupDesktopWindow(prefs, &window, &scheduler);
    prefs.setFailWrites(true);
    window.emit(WindowEvent::moved);
    // The write happens inside the timer's callback, so an exception let through would surface
    // from advance().
    EXPECT_NO_THROW(scheduler.advance(400ms));
    EXPECT_FALSE(prefs.getString(kKey));
}

TEST(WindowPlacementTest, AQtWindowIsTitledPlacedAndRecorded) {
    MemoryPreferencesStore prefs;
    QWidget widget;
    QtDesktopWindow window(&widget);
    ManualScheduler scheduler;
    auto recorder = setupDesktopWindow(prefs, &window, &scheduler);
    EXPECT_EQ(widget.windowTitle(), "[Lunoka]Reader");
    EXPECT_EQ(widget.minimumSize(), QSize(480, 600));
    // The default size, cut to the screen with room for the frame the window will get.
    const QSizeF fitted =
        fitToWorkArea(QSizeF(1100, 780), window.primaryWorkArea(), window_placement::kAssumedFrame);
    // The fitted size may hold fractions in theory, while a widget has whole pixels, so it is
    // rounded by toSize() before comparing.
    EXPECT_EQ(widget.size(), fitted.toSize());
    EXPECT_TRUE(widget.isVisible());
    ASSERT_FALSE(window.workAreas().isEmpty());
    EXPECT_EQ(window.primaryWorkArea(),
              QRectF(QGuiApplication::primaryScreen()->availableGeometry()));
    // A move is recorded 400 ms later.
    widget.setGeometry(60, 70, 700, 650);
    // Lets geometry events that are still queued reach the window wrapper before the recorder is
    // asked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder->isSavePending());
    // The delay runs on the manual scheduler even though the window is a real widget, so no real
    // waiting is needed.
    scheduler.advance(400ms);
    EXPECT_EQ(readSavedWindow(prefs), (SavedWindow{false, QRectF(60, 70, 700, 650)}));
    // Smaller than the minimum is not possible.
    widget.resize(300, 300);
    EXPECT_EQ(widget.size(), QSize(480, 600));
}

TEST(WindowPlacementTest, AQtWindowIsCentredByItsContentNotMovedByItsFrame) {
    QWidget widget;
    widget.resize(500, 400);
    QtDesktopWindow window(&widget);
    ASSERT_TRUE(window.primaryWorkArea());
    const QRectF area = *window.primaryWorkArea();
    // Not shown yet: the assumed frame is centred.
    EXPECT_FALSE(window.isFrameKnown());
    // Called before show() on purpose: at this point the widget has no real frame to measure, and
    // the expected rectangle is worked out from the assumed one.
    window.center();
    const QRectF expected =
        centreInWorkArea(QSizeF(500, 400), area, window_placement::kAssumedFrame);
    EXPECT_EQ(QRectF(widget.geometry()), expected);
    // Shown, the content stays where it was put, whatever frame the platform draws around it.
    int framed = 0;
    // The comparison adds 1 for a framed event and 0 for any other, so the variable counts the
    // framed events alone.
    window.setEventListener([&](WindowEvent event) { framed += event == WindowEvent::framed; });
    window.show();
    // The frame is checked only after the window is exposed, because the platform draws it when
    // the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 10000));
    EXPECT_EQ(QRectF(widget.geometry()), expected);
    EXPECT_TRUE(window.isFrameKnown());
    EXPECT_EQ(framed, 1);
    const QRect outer = widget.frameGeometry(), inner = widget.geometry();
    // Each margin is the distance between the outer and the inner rectangle on that side. QRect's
    // right() and bottom() are one less than position plus size, but this cancels out in the
    // difference.
    EXPECT_EQ(window.frameMargins(),
              QMarginsF(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}

}  // namespace
