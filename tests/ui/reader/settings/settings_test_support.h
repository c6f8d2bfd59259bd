#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "library/library_test_support.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/reader_test_support.h"
#include "ui/reader/settings/reader_settings_panel.h"

namespace settings_test {

// The reader as the settings panel sees it: settings changes go to the store; the widths it is
// asked to keep free are remembered.
class FakeReader final : public QObject, public ReaderHandle {
public:
    explicit FakeReader(SettingsStore& store) : m_store(store) {}

    const std::optional<BookRecord>& book() const override { return m_book; }
    const std::optional<BookDocument>& document() const override { return m_document; }
    Paginator* paginator() const override { return nullptr; }
    const ReadingPosition& position() const override { return m_position; }
    bool canReturn() const override { return false; }
    void goTo(ReadingPosition) override {}
    void returnBack() override {}
    void hideMenu() override {}
    void setHighlight(ReadingPosition, int) override {}
    QString excerptAt(ReadingPosition) const override { return {}; }
    QCoro::Task<> updateSettings(
        std::function<ReaderSettings(const ReaderSettings&)> change) override {
        ++updates;
        return m_store.update(std::move(change));
    }
    void setSidePanelWidth(double width) override { widths.append(width); }
    QObject* handleObject() override { return this; }

    QList<double> widths;
    int updates = 0;

private:
    SettingsStore& m_store;
    std::optional<BookRecord> m_book;
    std::optional<BookDocument> m_document;
    ReadingPosition m_position;
};

// A window of the given size with a settings store (the defaults with the test font, then
// `initial`) in its context and a fake reader, on which the settings panel is opened.
struct PanelFixture {
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<reader_test::Window> window;
    std::unique_ptr<FakeReader> reader;
    std::shared_ptr<reader_test::Running> running;

    explicit PanelFixture(QSize size = {1280, 900}, SettingsChange initial = {}) {
        ReaderSettings settings =
            ReaderSettings::defaults().copyWith({.fontFamily = testing_support::testSerifFamily()});
        if (initial) settings = initial(settings);
        preferences.setString(SettingsStore::kPreferenceKey, settings.toJsonText());
        store = SettingsStore::load(preferences);
        window = std::make_unique<reader_test::Window>(size);
        window->context.provide<SettingsStore>(store.get());
        reader = std::make_unique<FakeReader>(*store);
    }
    ~PanelFixture() {
        // The panel goes before the store it listens to.
        window.reset();
        reader_test::settle();
    }

    // Opens the panel over the window's screen.
    void open() {
        running = reader_test::start(showReaderSettingsPanel(window->screen, *reader));
        reader_test::settle();
    }
    ReaderSettingsPanel* panel() const {
        return window->root.findChild<ReaderSettingsPanel*>(
            QStringLiteral("reader-settings-panel"));
    }
    // The open panel on one of its tabs.
    ReaderSettingsPanel& on(ReaderSettingsPanel::Tab tab) {
        if (!panel()) open();
        panel()->setCurrentTab(tab);
        QCoreApplication::processEvents();
        return *panel();
    }
    template <class T = QWidget>
    T* find(const QString& key) const {
        return window->root.findChild<T*>(key);
    }
    // A click on the control with that key.
    void click(const QString& key) {
        QWidget* w = find(key);
        EXPECT_TRUE(w) << key.toStdString();
        if (!w) return;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        reader_test::settle();
    }
    const ReaderSettings& settings() const { return store->settings(); }
    void set(SettingsChange change) {
        library_test::await(store->update(std::move(change)));
        QCoreApplication::processEvents();
    }
    bool checked(const QString& key) const {
        auto* b = find<QAbstractButton>(key);
        return b && b->isChecked();
    }
};

}  // namespace settings_test
