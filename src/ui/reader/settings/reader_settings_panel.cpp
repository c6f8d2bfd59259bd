/*
 * Shows the reading settings over the reader, in a bottom sheet on a narrow window and in a side
 * panel on a wide one. The panel holds a header, four tabs and a reset button, and passes one
 * update function to all the tabs. Changes go out through that function to the reader handle, and
 * the store's changed signal brings the settings back in through setSettings, which refreshes
 * every tab. The function that opens the panel is a coroutine that lasts until the layer has
 * closed.
 */
#include "ui/reader/settings/reader_settings_panel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "l10n/reader_settings_messages.h"
#include "settings/settings_store.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/side_panel.h"
#include "ui/common/kit/tab_bar.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/settings/background_tab.h"
#include "ui/reader/settings/page_tab.h"
#include "ui/reader/settings/screen_tab.h"
#include "ui/reader/settings/text_tab.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

// A task with nothing to do. The update function made below is a plain lambda, not a coroutine, so
// it needs a task to return when the reader is gone.
QCoro::Task<> _nothing() { co_return; }

}  // namespace

ReaderSettingsPanel::ReaderSettingsPanel(const ReaderSettings& settings, SettingsUpdate update,
                                         std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_update(std::move(update)),
      m_closeAction(std::move(close)) {
    setObjectName(QStringLiteral("reader-settings-panel"));
    const AppTheme& theme = AppTheme::light();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 8, 4);
    header->setSpacing(8);
    m_title = new ElidedLabel(TextRole::titleLarge, 1);
    m_title->setFontAndLineBox(themeFont(AppTheme::headingFamily(), 20, 800), 28);
    m_close = new IconButton(KitIcon::close, QString());
    m_close->setObjectName(QStringLiteral("settings-close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // The close function may be empty; the button then does nothing.
        if (m_closeAction) m_closeAction();
    });
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_tabs = new TabBar;
    // The labels stay empty until setSettings. Their order there, the tabs here and the pages
    // added below must agree, because one index serves all three.
    m_tabs->setTabs({{QStringLiteral("settings-tab-text"), QString()},
                     {QStringLiteral("settings-tab-background"), QString()},
                     {QStringLiteral("settings-tab-page"), QString()},
                     {QStringLiteral("settings-tab-screen"), QString()}});
    column->addWidget(m_tabs);

    m_pages = new QStackedWidget;
    // The tabs take copies of m_update. The `update` parameter was moved from in the initialiser
    // list and must not be used here.
    m_text = new TextTab(settings, m_update);
    m_background = new BackgroundTab(settings, m_update);
    m_page = new PageTab(settings, m_update);
    m_screen = new ScreenTab(settings, m_update);
    for (QWidget* page : {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_background),
                          static_cast<QWidget*>(m_page), static_cast<QWidget*>(m_screen)})
        m_pages->addWidget(page);
    column->addWidget(m_pages, 1);
    // Clicks take the same way as calls from code, so the bar and the pages move together.
    connect(m_tabs, &TabBar::chosen, this, &ReaderSettingsPanel::setCurrentTab);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain widget paints its palette's window colour only with this on; without it the divider
    // would not show.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme.divider());
    divider->setPalette(palette);
    column->addWidget(divider);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 6, 12, 6);
    footer->addStretch(1);
    m_reset = textButton(QString());
    m_reset->setObjectName(QStringLiteral("reset-settings"));
    m_reset->setIcon(kitIcon(KitIcon::restart, theme.secondary));
    // The reset waits for an answer in a dialog, so it runs as a detached task and the click
    // handler returns at once.
    connect(m_reset, &QPushButton::clicked, this,
            [this] { startDetached(_reset(), QStringLiteral("settings: reset")); });
    footer->addWidget(m_reset);
    column->addLayout(footer);

    // Both calls need the finished widgets: setCurrentTab checks the index against the pages added
    // so far, and setSettings writes to the title, the tab labels and the reset button.
    setCurrentTab(textTab);
    setSettings(settings);
}

// Also serves a change of language: the words are read anew each time, so a call with unchanged
// settings is enough to renew them. The current tab stays.
void ReaderSettingsPanel::setSettings(const ReaderSettings& settings) {
    m_settings = settings;
    const AppLocalizations& l = L10n::current();
    m_title->setText(l.text(msg::settingsTitle));
    m_close->setToolTip(l.text(msg::readerClose));
    m_close->setAccessibleName(l.text(msg::readerClose));
    m_tabs->setLabels({l.text(msg::settingsTabText), l.text(msg::settingsTabBackground),
                       l.text(msg::settingsTabPage), l.text(msg::settingsTabScreen)});
    m_reset->setText(l.text(msg::settingsReset));
    m_text->setSettings(settings);
    m_background->setSettings(settings);
    m_page->setSettings(settings);
    m_screen->setSettings(settings);
}

int ReaderSettingsPanel::currentTab() const { return m_pages->currentIndex(); }

void ReaderSettingsPanel::setCurrentTab(int tab) {
    // With the four pages, -1 or 4 is ignored and neither the bar nor the pages move.
    if (tab < 0 || tab >= m_pages->count()) return;
    m_tabs->setCurrentIndex(tab);
    m_pages->setCurrentIndex(tab);
}

QCoro::Task<> ReaderSettingsPanel::_reset() {
    // Taken before the first wait, because the panel may be deleted while the dialog is open.
    // After the wait no member may be touched until this has been checked.
    QPointer<ReaderSettingsPanel> self(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(l.text(msg::settingsResetTitle));
    dialog->setObjectName(QStringLiteral("reset-settings-dialog"));
    dialog->setText(l.text(msg::settingsResetText));
    QPushButton* keep = textButton(l.text(msg::settingsResetKeep));
    keep->setObjectName(QStringLiteral("reset-keep"));
    QPushButton* reset = filledButton(l.text(msg::settingsResetConfirm));
    reset->setObjectName(QStringLiteral("reset-confirm"));
    dialog->addAction(keep, false);
    dialog->addAction(reset, true);
    // The dialog goes with the panel.
    connect(this, &QObject::destroyed, dialog, [dialog] { dialog->close(); });
    auto asking = host->exec(dialog);
    const QVariant answer = co_await asking;
    // An answer without a value counts as keeping the settings, just like false.
    if (!self || !answer.isValid() || !answer.toBool()) co_return;
    // Every setting, the language and the themes included, goes back to its default.
    SettingsUpdate update = m_update;
    // The local copy keeps the function alive through the wait below, even if the panel and its
    // m_update go meanwhile. An empty function ends the reset here.
    if (!update) co_return;
    // The change ignores the settings it is given, so nothing of the current ones is carried over.
    auto resetting = update([](const ReaderSettings&) { return ReaderSettings::defaults(); });
    co_await resetting;
}

QCoro::Task<> showReaderSettingsPanel(QWidget* context, ReaderHandle& reader,
                                      Scheduler* scheduler) {
    // Guarded because the language connection below can fire after the store is gone.
    QPointer<SettingsStore> store(&AppContext::of(context).get<SettingsStore>());
    OverlayHost* host = OverlayHost::of(context);
    // Checked before the menu is hidden or any widget is made, so a failure leaves the reader as
    // it was.
    if (!host) throw std::logic_error("settings panel: no overlay host above the reader");
    // As the other panels of the menu: the menu goes, the page shows beside the panel.
    reader.hideMenu();
    // The raw pointer beside this one does not notice the reader's end, so readerPtr is used only
    // after `handle` has been tested.
    QPointer<QObject> handle(reader.handleObject());
    ReaderHandle* readerPtr = &reader;
    SettingsUpdate update = [handle, readerPtr](SettingsChange change) -> QCoro::Task<> {
        if (!handle) return _nothing();
        return readerPtr->updateSettings(std::move(change));
    };
    // The size is read once, at opening: a later resize does not turn a sheet into a side panel or
    // back.
    const QWidget* window = context->window();
    const double width = window->width();
    const ReaderSettings shown = store->settings();

    OverlayLayer* layer = nullptr;
    ReaderSettingsPanel* panel = nullptr;
    // A width that is not a number counts as narrow.
    const bool side = width >= kSettingsSideFromWidth;
    // Each branch makes a layer and a panel inside it. The panel gets its way of closing as a
    // function, so it need not know which kind of layer holds it.
    if (!side) {
        auto* sheet = new BottomSheet;
        sheet->setObjectName(QStringLiteral("reader-settings-sheet"));
        // Without a tint the page above the sheet keeps its true colours while the user changes
        // them.
        sheet->setBarrierColor(Qt::transparent);
        sheet->setMaxWidth(kSettingsSheetMaxWidth);
        // Measured once: a later resize of the window keeps the height.
        sheet->setFixedSheetHeight(int(std::lround(kSettingsSheetHeightShare * window->height())));
        // The close function lives in the panel and may be called when the layer is already gone,
        // so it holds a guarded pointer.
        QPointer<BottomSheet> guard(sheet);
        panel = new ReaderSettingsPanel(shown, update, [guard] {
            if (guard) guard->close();
        });
        sheet->setContent(panel);
        layer = sheet;
    } else {
        // The reader learns the width before the layer opens; the last line of this function sets
        // it back to 0.
        reader.setSidePanelWidth(kSettingsSideWidth);
        auto* sidePanel = new SidePanelLayer(kSettingsSideWidth, scheduler);
        sidePanel->setObjectName(QStringLiteral("reader-settings-side"));
        sidePanel->setAccessibleName(L10n::current().text(msg::settingsCloseBarrier));
        QPointer<SidePanelLayer> guard(sidePanel);
        panel = new ReaderSettingsPanel(shown, update, [guard] {
            if (guard) guard->dismiss();
        });
        sidePanel->setContent(panel);
        layer = sidePanel;
    }
    // The panel follows every change of the store, whoever made it, and the language.
    QObject::connect(store, &SettingsStore::changed, panel,
                     [panel](const ReaderSettings& s) { panel->setSettings(s); });
    // The panel is the context object of both connections, so they end with it and the plain
    // pointer in the lambdas is not used after its deletion.
    QObject::connect(L10n::notifier(), &L10nNotifier::rebuildRequested, panel, [panel, store] {
        if (store) panel->setSettings(store->settings());
    });
    // Nothing of it outlives the reader.
    if (handle) QObject::connect(handle, &QObject::destroyed, layer, [layer] { layer->close(); });
    auto showing = host->exec(layer);
    // Resumes when the layer has closed. By then `context`, the panel and the reader may all be
    // gone, so what follows relies only on locals and the guarded handle.
    co_await showing;
    // Only the side panel reserved a width, so after a sheet there is nothing to give back.
    if (side && handle) readerPtr->setSidePanelWidth(0);
}

#include "moc_reader_settings_panel.cpp"
