/*
 * Runs SettingsStore on a MemoryPreferencesStore, from loading to failing writes. update() passes
 * the current settings to a function; if the result differs, the store adopts it, emits changed
 * and then writes the full JSON under kPreferenceKey, while an equal result does none of this. A
 * failed write makes the returned task fail, but the new settings stay in force. The helper
 * failed() turns such a task into a bool, and another load() from the same preferences shows what
 * was really stored.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "settings/preferences_store.h"

namespace {

// Awaits an update; true when it failed with PreferencesException. (QCoro::waitFor alone would
// never return from a task that throws.)
QCoro::Task<bool> awaitFailure(QCoro::Task<> task) {
    // The task is a by-value parameter, so the coroutine frame owns it until the co_await is over.
    // A reference could outlive the temporary it was bound to.
    try {
        co_await task;
    } catch (const PreferencesException&) {
        co_return true;
    }
    co_return false;
}

// Blocks until the task is finished while events keep being processed. A task can only be moved,
// so a named one is handed over with std::move and must not be used afterwards.
bool failed(QCoro::Task<> task) { return QCoro::waitFor(awaitFailure(std::move(task))); }

ReaderSettings withFontSize(double size) { return ReaderSettings().copyWith({.fontSize = size}); }

}  // namespace

TEST(SettingsStoreTest, LoadsTheStoredSettings) {
    MemoryPreferencesStore prefs;
    const ReaderSettings stored =
        ReaderSettings().copyWith({.themeId = QStringLiteral("night"),
                                   .customBg = QColor::fromRgba(0xFF336699),
                                   .fontSize = 24,
                                   .language = QStringLiteral("ru")});
    // The key is spelled out instead of using kPreferenceKey: renaming the constant would cut
    // users off from their saved settings, and this test would then fail.
    prefs.setString(QStringLiteral("reader_settings_v1"), stored.toJsonText());
    const auto store = SettingsStore::load(prefs);
    EXPECT_EQ(store->settings(), stored);
}

TEST(SettingsStoreTest, PartialStoredSettingsAreMergedIntoTheDefaults) {
    MemoryPreferencesStore prefs;
    prefs.setString(SettingsStore::kPreferenceKey,
                    QStringLiteral(R"({"fontSize": 20, "dim": 9, "align": 1})"));
    const auto store = SettingsStore::load(prefs);
    // fontSize is taken, dim is clamped from 9 to 1, and the align of the wrong kind leaves the
    // default.
    EXPECT_EQ(store->settings(), ReaderSettings().copyWith({.fontSize = 20, .dim = 1}));
}

TEST(SettingsStoreTest, UnusableStoredTextGivesTheDefaults) {
    // Nothing stored, a JSON array, a scalar, broken text, an empty text.
    const char* cases[] = {nullptr, "[1, 2, 3]", "42", "\"text\"", "{\"fontSize\": ", "", "null"};
    for (const char* c : cases) {
        MemoryPreferencesStore prefs;
        // The nullptr row skips this, which leaves the key absent rather than empty.
        if (c) prefs.setString(SettingsStore::kPreferenceKey, QString::fromUtf8(c));
        const auto store = SettingsStore::load(prefs);
        EXPECT_EQ(store->settings(), ReaderSettings()) << (c ? c : "(none)");
    }
}

TEST(SettingsStoreTest, StoredTextTooDeepOrTooLongGivesTheDefaultsUnparsed) {
    const QString deep = QStringLiteral(R"({"fontSize": 20, "x": )") + QString(200000, u'[') +
                         QString(200000, u']') + u'}';
    const QString huge = QStringLiteral(R"({"fontSize": 20, "x": ")") +
                         QString(2 * 1024 * 1024, u'a') + QStringLiteral("\"}");
    // Both texts are valid JSON and carry a fontSize of 20. Getting the default 18 back shows that
    // the text was refused as a whole instead of being merged. One nests 200000 arrays, the other
    // holds a string of 2097152 characters.
    for (const QString& text : {deep, huge}) {
        MemoryPreferencesStore prefs;
        prefs.setString(SettingsStore::kPreferenceKey, text);
        const auto store = SettingsStore::load(prefs);
        EXPECT_EQ(store->settings(), ReaderSettings()) << text.size();
    }
}

TEST(SettingsStoreTest, UpdateNotifiesOnceThenWrites) {
    MemoryPreferencesStore prefs;
    // prefs is declared first and so destroyed last; the store writes to it on updates.
    const auto store = SettingsStore::load(prefs);
    QSignalSpy spy(store.get(), &SettingsStore::changed);
    // The listener is told before the write happens.
    std::optional<QString> storedWhenTold = QStringLiteral("(not told)");
    // The start text tells "not called" apart from "called with nothing stored", which gives
    // nullopt.
    QObject::connect(store.get(), &SettingsStore::changed,
                     [&] { storedWhenTold = prefs.getString(SettingsStore::kPreferenceKey); });

    EXPECT_FALSE(failed(
        store->update([](const ReaderSettings& s) { return s.copyWith({.fontSize = 22}); })));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(prefs.writeCount(), 1);
    EXPECT_EQ(storedWhenTold, std::nullopt);
    EXPECT_EQ(store->settings(), withFontSize(22));
    EXPECT_EQ(prefs.getString(SettingsStore::kPreferenceKey), withFontSize(22).toJsonText());
    // The signal carries the new settings, so a listener needn't ask the store for them.
    EXPECT_EQ(spy.at(0).at(0).value<ReaderSettings>(), withFontSize(22));
    // The next load sees the change.
    EXPECT_EQ(SettingsStore::load(prefs)->settings(), withFontSize(22));
}

TEST(SettingsStoreTest, EqualUpdateNotifiesNobodyAndWritesNothing) {
    MemoryPreferencesStore prefs;
    const auto store = SettingsStore::load(prefs);
    QSignalSpy spy(store.get(), &SettingsStore::changed);
    // Equality is judged by value after the function has run, so returning a copy with the same
    // size is no change.
    EXPECT_FALSE(failed(store->update(
        [](const ReaderSettings& s) { return s.copyWith({.fontSize = s.fontSize()}); })));
    // A fresh object with the same values counts as equal too.
    EXPECT_FALSE(failed(store->update([](const ReaderSettings&) { return ReaderSettings(); })));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(prefs.writeCount(), 0);
    EXPECT_EQ(prefs.getString(SettingsStore::kPreferenceKey), std::nullopt);
}

TEST(SettingsStoreTest, FailedWriteFailsTheUpdateAndKeepsTheNewSettings) {
    MemoryPreferencesStore prefs;
    const auto store = SettingsStore::load(prefs);
    QSignalSpy spy(store.get(), &SettingsStore::changed);
    prefs.setFailWrites(true);
    // The failure reaches the caller through the task, by which time listeners have been told and
    // the settings replaced. Nothing is rolled back.
    EXPECT_TRUE(failed(
        store->update([](const ReaderSettings& s) { return s.copyWith({.pagedMode = false}); })));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(store->settings().pagedMode());
    EXPECT_EQ(prefs.getString(SettingsStore::kPreferenceKey), std::nullopt);
    // Once the store works again the next change is written in full.
    prefs.setFailWrites(false);
    // This update touches dim alone, yet pagedMode from the failed one is stored too, because a
    // write covers the complete settings.
    EXPECT_FALSE(
        failed(store->update([](const ReaderSettings& s) { return s.copyWith({.dim = 0.5}); })));
    EXPECT_EQ(SettingsStore::load(prefs)->settings(),
              ReaderSettings().copyWith({.pagedMode = false, .dim = 0.5}));
}

TEST(SettingsStoreTest, UpdatesInARowEachSeeThePreviousOne) {
    MemoryPreferencesStore prefs;
    const auto store = SettingsStore::load(prefs);
    auto grow = [](const ReaderSettings& s) { return s.copyWith({.fontSize = s.fontSize() + 1}); };
    auto first = store->update(grow);
    // Started before the first task is awaited, it must already build on that one's result: 18 + 1
    // + 1 = 20.
    auto second = store->update(grow);
    EXPECT_FALSE(failed(std::move(first)));
    EXPECT_FALSE(failed(std::move(second)));
    EXPECT_EQ(store->settings().fontSize(), 20.0);
    // The two updates aren't merged into one write.
    EXPECT_EQ(prefs.writeCount(), 2);
    EXPECT_EQ(SettingsStore::load(prefs)->settings().fontSize(), 20.0);
}

TEST(SettingsStoreTest, ListenerThatUpdatesAgainLeavesTheLatestSettingsStored) {
    MemoryPreferencesStore prefs;
    const auto store = SettingsStore::load(prefs);
    // A listener that answers a theme change with a change of its own, inside the notification.
    QObject::connect(store.get(), &SettingsStore::changed, [&](const ReaderSettings& s) {
        // The fullscreen test ends the recursion: the nested update emits changed again, but by
        // then fullscreen is true.
        if (s.themeId() == QLatin1String("night") && !s.fullscreen()) {
            // The nested update is finished, write included, before the outer one gets to its own
            // write.
            EXPECT_FALSE(failed(store->update(
                [](const ReaderSettings& c) { return c.copyWith({.fullscreen = true}); })));
        }
    });
    EXPECT_FALSE(failed(store->update(
        [](const ReaderSettings& s) { return s.copyWith({.themeId = QStringLiteral("night")}); })));
    const ReaderSettings expected =
        ReaderSettings().copyWith({.themeId = QStringLiteral("night"), .fullscreen = true});
    EXPECT_EQ(store->settings(), expected);
    // The outer write comes last, so it must store the settings as they are by then. Writing the
    // result computed before the notification would lose fullscreen.
    EXPECT_EQ(SettingsStore::load(prefs)->settings(), expected);
}
