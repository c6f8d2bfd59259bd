/*
 * Lets the user choose font family, size, weight, line spacing, alignment and hyphenation. The
 * constructor builds the widgets once, and setSettings fills in their words and values from the
 * settings it is given. User input is sent as a change of one key and is not written back to the
 * widgets here; they follow at the next setSettings. The size has two ways in: the buttons go
 * through _step, relative to the stored size, and the slider through _size, with an absolute one.
 */
#include "ui/reader/settings/text_tab.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/reader_settings_messages.h"
#include "settings/reading_fonts.h"
#include "settings/reading_theme.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/selectable_button.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/settings/setting_values.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr qreal kTileRadius = 8;
constexpr int kTileMinHeight = 52;
constexpr int kTileGap = 4;
constexpr qreal kTilePadding = 12;
constexpr qreal kCheck = 22;

// One offered family: its name written in it (18, semibold) over a sample line in it (14,
// grey), a tinted box with an accent border and a check mark when it is the chosen family.
// Both are drawn in the font the page lays the family out with, so the sample shows the face
// the page will use. One button for accessibility, checked when chosen; a click never
// unchecks it.
class FontTile : public SelectableButton {
public:
    // The fonts are made once here because a tile keeps its family for life; only its texts change
    // later.
    FontTile(const QString& family, QWidget* parent) : SelectableButton(parent), m_family(family) {
        setObjectName(QStringLiteral("font-") + family);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_nameFont = readingFamilyFont(family, 18, 600);
        m_sampleFont = readingFamilyFont(family, 14, 400);
        setFont(m_sampleFont);
    }

    const QString& family() const { return m_family; }

    void setTexts(const QString& name, const QString& sample) {
        // setSettings passes the texts at every change of any setting, so equal ones return before
        // causing a new layout and repaint.
        if (name == m_name && sample == m_sample) return;
        m_name = name;
        m_sample = sample;
        setAccessibleName(name);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        // Two line heights, 8 above and below, and 2 between the lines. Heights of 25.2 and 19.6
        // give 62.8, rounded up to 63 so that nothing is cut; small fonts still get 52.
        const qreal h =
            QFontMetricsF(m_nameFont).height() + QFontMetricsF(m_sampleFont).height() + 2 * 8 + 2;
        return {240, std::max(kTileMinHeight, int(std::ceil(h)))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor tint = theme.secondary;
        tint.setAlphaF(0.08f);
        p.setPen(QPen(selected ? theme.secondary : theme.outline, selected ? 1.5 : 1));
        p.setBrush(selected ? QBrush(tint) : Qt::NoBrush);
        p.drawRoundedRect(box, kTileRadius, kTileRadius);
        // Painted over the tint but before the texts, so a chosen tile can show its focus as well
        // and the words stay on top.
        if (isDown() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.focusHighlight());
            p.drawRoundedRect(box, kTileRadius, kTileRadius);
        }
        // A chosen tile keeps 22 + 2 × 12 = 46 free at the right for the check mark and the space
        // on both sides of it. At a width of 240 that leaves 182 for the text, against 216 in a
        // tile not chosen.
        const qreal right = selected ? kCheck + 2 * kTilePadding : kTilePadding;
        const qreal textWidth = width() - kTilePadding - right;
        const QFontMetricsF nameMetrics(m_nameFont);
        const QFontMetricsF sampleMetrics(m_sampleFont);
        // The same gap of 2 as in sizeHint. Centring the pair splits any height left over by the
        // minimum of 52 evenly.
        const qreal total = nameMetrics.height() + 2 + sampleMetrics.height();
        qreal y = (height() - total) / 2;
        p.setFont(m_nameFont);
        p.setPen(theme.text);
        p.drawText(QRectF(kTilePadding, y, textWidth, nameMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
        y += nameMetrics.height() + 2;
        p.setFont(m_sampleFont);
        p.setPen(theme.muted());
        p.drawText(QRectF(kTilePadding, y, textWidth, sampleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   sampleMetrics.elidedText(m_sample, Qt::ElideRight, textWidth));
        if (selected)
            paintKitIcon(
                p, QRectF(width() - kTilePadding - kCheck, (height() - kCheck) / 2, kCheck, kCheck),
                KitIcon::check, theme.secondary);
    }

private:
    QString m_family;
    QString m_name;
    QString m_sample;
    QFont m_nameFont;
    QFont m_sampleFont;
};

// The button shows an icon and no text, so setSettings has to give it its tooltip and accessible
// name.
QPushButton* _sizeButton(KitIcon icon, const char* key) {
    auto* button = outlinedButton(QString());
    button->setObjectName(QString::fromLatin1(key));
    button->setIcon(kitIcon(icon, AppTheme::light().text));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(48, 40);
    return button;
}

}  // namespace

TextTab::TextTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent)
    : SettingsTab(std::move(update), parent) {
    QVBoxLayout* list = column();
    m_fontHeading = new SettingsHeading;
    list->addWidget(m_fontHeading);
    auto* tiles = new QVBoxLayout;
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(kTileGap);
    // Only families that give a face of their own here: on a system without Verdana and
    // Tahoma both would show the same sans serif.
    for (const QString& family :
         distinctFontFamilies(systemFontFamilies(), resolvedFontFace, settings.fontFamily())) {
        // Tiles are made only here. A family set later that has no tile leaves all of them
        // unchecked.
        auto* tile = new FontTile(family, this);
        // `family` is captured by copy because the loop's reference ends long before a click.
        connect(tile, &QAbstractButton::clicked, this, [this, family] {
            send([family](const ReaderSettings& s) { return s.copyWith({.fontFamily = family}); },
                 "font family");
        });
        tiles->addWidget(tile);
        m_tiles.append(tile);
    }
    list->addLayout(tiles);

    m_sizeHeading = new SettingsHeading;
    list->addWidget(m_sizeHeading);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(8);
    m_minus = _sizeButton(KitIcon::remove, "size-minus");
    m_sizeSlider = new StepSlider;
    m_sizeSlider->setObjectName(QStringLiteral("size-slider"));
    // One division per point, so a slider step and a click on a button change the size by the same
    // amount.
    m_sizeSlider->setRange(kMinSize, kMaxSize, int(kMaxSize - kMinSize));
    // Formats the number it is handed, so this label can follow the slider, unlike the fixed value
    // text that setSettings installs.
    m_sizeSlider->setValueLabel([](double v) { return QString::number(roundedTimes(v, 1)); });
    m_plus = _sizeButton(KitIcon::add, "size-plus");
    sizeRow->addWidget(m_minus);
    sizeRow->addWidget(m_sizeSlider, 1);
    sizeRow->addWidget(m_plus);
    list->addLayout(sizeRow);
    connect(m_minus, &QPushButton::clicked, this, [this] { _step(-1); });
    connect(m_plus, &QPushButton::clicked, this, [this] { _step(+1); });
    // The slider's position is a double; rounding it to a whole number keeps a result such as
    // 17.9999 from being stored in place of 18.
    connect(m_sizeSlider, &StepSlider::valueChanged, this,
            [this](double v) { _size(double(roundedTimes(v, 1))); });
    m_sizeText = new QLabel;
    m_sizeText->setObjectName(QStringLiteral("size-text"));
    m_sizeText->setAlignment(Qt::AlignCenter);
    m_sizeText->setFont(AppTheme::light().font(TextRole::labelLarge));
    list->addWidget(m_sizeText);
    addSpace(8);

    // This row and the alignment row are not connected here: setSettings passes their actions
    // along with the options.
    m_weight = new ChoiceRow;
    list->addWidget(m_weight);
    addSpace(8);
    m_lineHeight = new SliderRow(QStringLiteral("line-height-slider"));
    connect(m_lineHeight, &SliderRow::changed, this, [this](double v) {
        // Steps of 0.05 added up in binary can be slightly off; rounding to two places stores the
        // double nearest to 1.35, say.
        const double value = roundedTo(v, 2);
        send([value](const ReaderSettings& s) { return s.copyWith({.lineHeight = value}); },
             "line spacing");
    });
    list->addWidget(m_lineHeight);
    m_align = new ChoiceRow;
    list->addWidget(m_align);
    m_hyphenation = new SwitchRow;
    m_hyphenation->setObjectName(QStringLiteral("hyphenation-switch"));
    connect(m_hyphenation, &SwitchRow::changed, this, [this](bool on) {
        send([on](const ReaderSettings& s) { return s.copyWith({.hyphenation = on}); },
             "hyphenation");
    });
    list->addWidget(m_hyphenation);
    list->addStretch(1);
    // Runs once every widget exists, since it writes to all of them.
    setSettings(settings);
}

void TextTab::setSettings(const ReaderSettings& settings) {
    m_settings = settings;
    const AppLocalizations& l = L10n::current();
    m_fontHeading->setText(l.text(msg::settingsFont));
    const QString sample = l.text(msg::settingsFontSample);
    for (QAbstractButton* button : m_tiles) {
        // The cast holds because the constructor appends nothing but FontTile objects to m_tiles.
        auto* tile = static_cast<FontTile*>(button);
        tile->setTexts(fontFamilyLabel(tile->family()), sample);
        // setChecked does not emit `clicked`, so filling the tiles from the settings sends no
        // change back.
        tile->setChecked(tile->family() == settings.fontFamily());
    }

    m_sizeHeading->setText(l.text(msg::settingsSize));
    m_minus->setToolTip(l.text(msg::settingsSmaller));
    m_minus->setAccessibleName(l.text(msg::settingsSmaller));
    m_plus->setToolTip(l.text(msg::settingsLarger));
    m_plus->setAccessibleName(l.text(msg::settingsLarger));
    // Clamped for display only: a stored size outside the limits stays as it is until the user
    // changes it.
    const double size = sliderValue(settings.fontSize(), kMinSize, kMaxSize);
    const QString sizeText = withUnit(QString::number(roundedTimes(size, 1)), SettingUnit::points);
    m_sizeSlider->setValue(size);
    m_sizeSlider->setAccessibleName(l.text(msg::settingsSize));
    // The text is captured by copy, as the slider keeps the closure after this call. It matches
    // the label under the slider, unit included.
    m_sizeSlider->setValueText([sizeText](double) { return sizeText; });
    m_sizeText->setText(sizeText);

    // Two segments stand for the whole range of weights: 500 marks the regular one, 600 the other.
    // The stored weight is replaced only when a segment is chosen, by 400 or 700.
    const int weight = settings.weight() < 600 ? 400 : 700;
    m_weight->setChoice<int>(
        l.text(msg::settingsWeight), weight,
        {{400, QStringLiteral("weight-400"), l.text(msg::settingsWeightRegular)},
         {700, QStringLiteral("weight-700"), l.text(msg::settingsWeightSemibold)}},
        [this](int w) {
            // The segments carry plain ints, while the settings key takes a QFont::Weight.
            const auto chosen = static_cast<QFont::Weight>(w);
            send([chosen](const ReaderSettings& s) { return s.copyWith({.weight = chosen}); },
                 "weight");
        });

    const double lineHeight = sliderValue(settings.lineHeight(), 1, 2.2);
    // 1.35 becomes 135 and then "1.35" with the language's separator. The 24 divisions of the span
    // of 1.2 make steps of 0.05, so two decimals show each step in full.
    m_lineHeight->setFields({l.text(msg::settingsLineSpacing),
                             decimalText(roundedTimes(lineHeight, 100), 2), lineHeight, 1, 2.2,
                             24});

    // Any alignment other than left is shown as justified, so one of the two segments is always
    // marked.
    const TextAlign align =
        settings.align() == TextAlign::left ? TextAlign::left : TextAlign::justify;
    m_align->setChoice<TextAlign>(
        l.text(msg::settingsAlignment), align,
        {{TextAlign::justify, QStringLiteral("align-justify"), l.text(msg::settingsAlignJustified)},
         {TextAlign::left, QStringLiteral("align-left"), l.text(msg::settingsAlignLeft)}},
        [this](TextAlign a) {
            send([a](const ReaderSettings& s) { return s.copyWith({.align = a}); }, "alignment");
        });
    m_hyphenation->setFields(l.text(msg::settingsHyphenation), QString(), settings.hyphenation());
}

void TextTab::_step(int d) {
    // Adds to the size in the settings the change is applied to, not to m_settings. Two quick
    // clicks on plus at 18 therefore give 20 even if the panel still shows 18. At a limit the
    // clamp holds the size there.
    send(
        [d](const ReaderSettings& s) {
            return s.copyWith({.fontSize = std::clamp(s.fontSize() + d, kMinSize, kMaxSize)});
        },
        "font size");
}

void TextTab::_size(double x) {
    // Ignores the size in `s`, so sending the same slider position twice gives the same result,
    // unlike _step.
    send(
        [x](const ReaderSettings& s) {
            return s.copyWith({.fontSize = std::clamp(x, kMinSize, kMaxSize)});
        },
        "font size");
}

QString TextTab::sizeText() const { return m_sizeText->text(); }

#include "moc_text_tab.cpp"
