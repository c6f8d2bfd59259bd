/*
 * Builds the rows of the page tab once and keeps them in step with the settings. The constructor
 * creates and connects the rows, while setSettings gives them their words, values and visibility,
 * both for new settings and when the window watch calls back. A user's move does not touch
 * m_settings: it sends a function that copies the settings it is given with one field replaced.
 * The rows are written anew when setSettings is next called.
 */
#include "ui/reader/settings/page_tab.h"

#include <QVBoxLayout>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/reader_settings_messages.h"
#include "ui/common/kit/window_size_watch.h"
#include "ui/reader/settings/setting_values.h"

PageTab::PageTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent)
    : SettingsTab(std::move(update), parent) {
    QVBoxLayout* list = column();
    m_marginsHeading = new SettingsHeading;
    m_marginH = new SliderRow(QStringLiteral("margin-h-slider"));
    m_marginV = new SliderRow(QStringLiteral("margin-v-slider"));
    m_paragraphsHeading = new SettingsHeading;
    m_indent = new SliderRow(QStringLiteral("indent-slider"));
    m_spacing = new SliderRow(QStringLiteral("spacing-slider"));
    m_turningHeading = new SettingsHeading;
    m_mode = new ChoiceRow;
    m_animation = new ChoiceRow;
    m_twoPages = new SwitchRow;
    m_twoPages->setObjectName(QStringLiteral("two-pages-switch"));
    // The order here is the order on the page. The casts give the braced list a single element
    // type, without which the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(m_marginsHeading), static_cast<QWidget*>(m_marginH),
                       static_cast<QWidget*>(m_marginV), static_cast<QWidget*>(m_paragraphsHeading),
                       static_cast<QWidget*>(m_indent), static_cast<QWidget*>(m_spacing),
                       static_cast<QWidget*>(m_turningHeading), static_cast<QWidget*>(m_mode),
                       static_cast<QWidget*>(m_animation), static_cast<QWidget*>(m_twoPages)})
        list->addWidget(w);
    list->addStretch(1);

    // Margins are whole pixels, the spacing whole tenths: never a value beside a step.
    connect(m_marginH, &SliderRow::changed, this, [this](double v) {
        // Rounded first and captured by value, so the function sent on holds no reference to this
        // handler's locals and may run after it returns.
        const double value = roundedTo(v, 0);
        send([value](const ReaderSettings& s) { return s.copyWith({.marginH = value}); },
             "side margins");
    });
    connect(m_marginV, &SliderRow::changed, this, [this](double v) {
        const double value = roundedTo(v, 0);
        send([value](const ReaderSettings& s) { return s.copyWith({.marginV = value}); },
             "top and bottom margins");
    });
    connect(m_indent, &SliderRow::changed, this, [this](double v) {
        // Unlike the margins and the spacing, the indent goes out just as the row reports it.
        send([v](const ReaderSettings& s) { return s.copyWith({.firstLineIndent = v}); },
             "first line indent");
    });
    connect(m_spacing, &SliderRow::changed, this, [this](double v) {
        const double value = roundedTo(v, 1);
        send([value](const ReaderSettings& s) { return s.copyWith({.paragraphSpacing = value}); },
             "paragraph spacing");
    });
    connect(m_twoPages, &SwitchRow::changed, this, [this](bool on) {
        send([on](const ReaderSettings& s) { return s.copyWith({.twoPageSpread = on}); },
             "two pages");
    });
    // The two-page row follows the window's width.
    m_window = new WindowSizeWatch(this, [this] { setSettings(m_settings); });
    // Until this first call the rows have no words or values. The function is virtual, but called
    // from a constructor it runs PageTab's own version, never that of a derived class.
    setSettings(settings);
}

PageTab::~PageTab() = default;

void PageTab::setSettings(const ReaderSettings& settings) {
    // Kept for the window watch, which passes m_settings itself back in; the assignment is then to
    // itself.
    m_settings = settings;
    const AppLocalizations& l = L10n::current();
    m_marginsHeading->setText(l.text(msg::settingsMargins));
    // Shared by the two margin rows, which differ only in the label; that stays empty here and is
    // filled in by the caller. The number shown and the slider's position both come from the same
    // v.
    const auto pixels = [&](double stored) -> SliderRow::Fields {
        const double v = sliderValue(stored, 0, 80);
        return {{}, withUnit(QString::number(roundedTimes(v, 1)), SettingUnit::pixels), v, 0, 80,
                40};
    };
    SliderRow::Fields sides = pixels(settings.marginH());
    sides.label = l.text(msg::settingsMarginSides);
    m_marginH->setFields(sides);
    SliderRow::Fields topBottom = pixels(settings.marginV());
    topBottom.label = l.text(msg::settingsMarginTopBottom);
    m_marginV->setFields(topBottom);

    m_paragraphsHeading->setText(l.text(msg::settingsParagraphs));
    // As with the margins, the text is made from the value given to the slider, not from the
    // stored one, so the two agree.
    const double indent = sliderValue(settings.firstLineIndent(), 0, 4);
    m_indent->setFields({l.text(msg::settingsIndent),
                         withUnit(formatRatio(indent), SettingUnit::em), indent, 0, 4, 16});
    const double spacing = sliderValue(settings.paragraphSpacing(), 0, 2);
    m_spacing->setFields({l.text(msg::settingsParagraphSpacing),
                          withUnit(formatRatio(spacing), SettingUnit::em), spacing, 0, 2, 20});

    m_turningHeading->setText(l.text(msg::settingsPageTurning));
    // The choices are handed over again on each call, so their words follow the language. The key
    // true stands for pages and false for scrolling.
    m_mode->setChoice<bool>(
        l.text(msg::settingsReadingMode), settings.pagedMode(),
        {{true, QStringLiteral("mode-pages"), l.text(msg::settingsModePages)},
         {false, QStringLiteral("mode-scroll"), l.text(msg::settingsModeScroll)}},
        [this](bool paged) {
            send([paged](const ReaderSettings& s) { return s.copyWith({.pagedMode = paged}); },
                 "reading mode");
        });
    const bool paged = settings.pagedMode();
    m_animation->setVisible(paged);
    // While scrolling, the hidden row keeps its last words and choice; the call that shows it
    // again fills them in first-hand.
    if (paged)
        m_animation->setChoice<PageAnimation>(
            l.text(msg::settingsAnimation), settings.animation(),
            {{PageAnimation::slide, QStringLiteral("animation-slide"),
              l.text(msg::settingsAnimationSlide)},
             {PageAnimation::none, QStringLiteral("animation-none"),
              l.text(msg::settingsAnimationNone)}},
            [this](PageAnimation a) {
                send([a](const ReaderSettings& s) { return s.copyWith({.animation = a}); },
                     "page animation");
            });
    // The whole window counts, not the page area; outside a window its width is not known.
    const QWidget* top = window();
    // A widget without a parent is its own window(), hence the test against this. The NaN then
    // fails the comparison below, so the row stays hidden. In page mode a window 1100 wide shows
    // it and one of 1099 does not.
    const double windowWidth = top && top != this ? top->width() : std::nan("");
    const bool twoPages = paged && windowWidth >= kTwoPagesWindowWidth;
    m_twoPages->setVisible(twoPages);
    // Hiding the row sends nothing, so the stored twoPageSpread is unchanged when the window
    // narrows.
    if (twoPages)
        m_twoPages->setFields(l.text(msg::settingsTwoPages), l.text(msg::settingsTwoPagesSubtitle),
                              settings.twoPageSpread());
}

#include "moc_page_tab.cpp"
