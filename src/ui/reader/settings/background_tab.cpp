/*
 * Builds the settings tab where the reader picks a page theme, mixes two custom colours and
 * chooses the themes for day and night. The constructor creates the controls without most of their
 * texts and connects them; setSettings then fills in texts, selection and visibility from the
 * settings it is given. A click does not change the controls' settings directly: it sends a
 * function that turns settings into new ones, with a short name for the change. The only state
 * besides the last settings is which of the two custom colours is being edited. Tiles and dropdown
 * entries are matched to themes by position, so their order must be the same wherever they are
 * built and read.
 */
#include "ui/reader/settings/background_tab.h"

#include <QAbstractButton>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "l10n/reader_settings_messages.h"
#include "ui/common/kit/dropdown_field.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/selectable_button.h"
#include "ui/reader/settings/colour_chooser.h"
#include "ui/reader/settings/contrast.h"
#include "ui/reader/settings/setting_values.h"
#include "ui/shell/app_theme.h"

namespace {

const QString kCustom = QStringLiteral("custom");
constexpr int kTileWidth = 92;
constexpr int kSwatchHeight = 64;
constexpr qreal kSwatchRadius = 8;
constexpr int kLabelGap = 4;
constexpr qreal kLabelSize = 13;
constexpr qreal kLabelLineBox = 17;
constexpr int kTileGap = 12;
// A page picture is decoded at twice the tile's width, once per process.
constexpr int kPictureWidth = 184;
const QColor kWarningBackground(0xFF, 0xE4, 0xD2);
const QColor kWarningText(0xA3, 0x40, 0x0A);

// The picture a tile shows for a theme: its texture at its own size, or its page picture at
// 184 pixels wide; a null image when it has none or it does not load.
const QImage& _tilePicture(const ReadingTheme& theme) {
    // Keyed by path and kept until the process ends. A picture that fails to load is stored as a
    // null image, so it is not read again at each repaint. The returned reference may break when
    // another picture is added, so it should be used at once.
    static QHash<QString, QImage> pictures;
    static const QImage none;
    // A texture wins over a page picture when a theme has both.
    const QString path = theme.texture.value_or(theme.pageImage.value_or(QString()));
    if (path.isEmpty()) return none;
    auto found = pictures.constFind(path);
    if (found != pictures.constEnd()) return *found;
    QImageReader reader(path);
    // Only page pictures are shrunk, since a texture is tiled at its own size. A picture of 1840
    // by 2760 is decoded at 184 by 276; narrower ones, and those whose size cannot be read
    // beforehand, are decoded whole.
    if (!theme.texture && reader.size().isValid() && reader.size().width() > kPictureWidth) {
        const QSize size = reader.size();
        reader.setScaledSize(QSize(
            kPictureWidth,
            std::max(1, int(std::lround(double(size.height()) * kPictureWidth / size.width())))));
    }
    return *pictures.insert(path, reader.read());
}

// One theme: a swatch of its page with a sample in its text colour, and its name under it
// (bold when chosen). One button for accessibility, checked when chosen; a click never unchecks
// it.
class ThemeTile : public SelectableButton {
public:
    explicit ThemeTile(QWidget* parent) : SelectableButton(parent) {
        // The height is 64 + 4 + 34 = 102: the swatch, the gap and room for two label lines, so
        // tiles line up whether a name takes one line or two.
        setFixedSize(kTileWidth, kSwatchHeight + kLabelGap + int(std::ceil(2 * kLabelLineBox)));
    }

    void setTile(const ReadingTheme& theme, const QString& label, const QString& sample,
                 bool selected) {
        m_theme = theme;
        m_label = label;
        m_sample = sample;
        setChecked(selected);
        // The name is painted by hand and not set as the button's text, so assistive tools have to
        // be given it here.
        setAccessibleName(label);
        update();
    }
    const ReadingTheme& theme() const { return m_theme; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Frame, focus tint and label use the light app theme whichever reading theme the tile
        // shows.
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool selected = isChecked();
        const QRectF swatch(0, 0, width(), kSwatchHeight);
        QPainterPath shape;
        // Half a pixel in, the clip follows the middle of the 1 pixel border drawn later, so the
        // fill does not show outside the rounded corners.
        shape.addRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), kSwatchRadius, kSwatchRadius);
        p.save();
        p.setClipPath(shape);
        // Goes first so that it shows where there is no picture or the picture is transparent.
        p.fillRect(swatch, m_theme.background);
        const QImage& picture = _tilePicture(m_theme);
        if (!picture.isNull()) {
            if (m_theme.texture) {
                p.fillRect(swatch, QBrush(picture));
            } else {
                // Scaled to cover the swatch, centred.
                const qreal scale =
                    std::max(swatch.width() / picture.width(), swatch.height() / picture.height());
                // The larger scale fills both directions. A picture of 184 by 276 on the 92 by 64
                // swatch is scaled by 0.5 to 92 by 138 and starts at y = -37; the clip cuts off
                // what sticks out above and below.
                const QSizeF size(picture.width() * scale, picture.height() * scale);
                p.drawImage(QRectF(QPointF((swatch.width() - size.width()) / 2,
                                           (swatch.height() - size.height()) / 2),
                                   size),
                            picture);
            }
        }
        QFont serif = themeFont(QStringLiteral("serif"), 26, 600);
        // Asks for a serif substitute if the named family is not installed.
        serif.setStyleHint(QFont::Serif);
        p.setFont(serif);
        p.setPen(m_theme.textColor);
        p.drawText(swatch, Qt::AlignCenter, m_sample);
        if (hasFocus() || isDown()) p.fillRect(swatch, theme.focusHighlight());
        // Lifts the clip before the border is drawn, which would otherwise lose its outer half.
        p.restore();
        const qreal border = selected ? 3 : 1;
        p.setPen(QPen(selected ? theme.secondary : theme.outline, border));
        p.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so insetting by half its width keeps both the 1 and the
        // 3 pixel border inside the swatch.
        p.drawRoundedRect(swatch.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                          kSwatchRadius, kSwatchRadius);
        const ElidedText label(m_label,
                               themeFont(AppTheme::textFamily(), kLabelSize, selected ? 700 : 400),
                               kLabelLineBox, width(), 2);
        label.paint(p, QPointF(0, kSwatchHeight + kLabelGap), theme.text, Qt::AlignHCenter);
    }

private:
    ReadingTheme m_theme;
    QString m_label;
    QString m_sample;
};

// The contrast warning: a light orange box with a warning sign and the text in dark orange.
class Warning : public QWidget {
public:
    explicit Warning(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("contrast-warning"));
        // Lets the parent show through at the corners, which the rounded box leaves unpainted.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kWarningBackground);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        paintKitIcon(p, QRectF(12, 12, 22, 22), KitIcon::warning, kWarningText);
    }
};

// The ids the day and night lists offer: the built-in themes, then the custom colours when they
// are stored or chosen, so a stored "custom" shows as itself.
QStringList switchThemeIds(const ReaderSettings& settings) {
    // A dropdown reports only an index, so setSettings and the handler of the dropdowns both call
    // this and must get the same list from the same settings.
    QStringList ids;
    for (const ReadingTheme& theme : readingThemes()) ids.append(theme.id);
    const QString custom = QStringLiteral("custom");
    if ((settings.customBg() && settings.customText()) || settings.dayThemeId() == custom ||
        settings.nightThemeId() == custom)
        ids.append(custom);
    return ids;
}

int themeIndex(const QStringList& ids, const std::optional<QString>& id) {
    const qsizetype at = id ? ids.indexOf(*id) : -1;
    return at < 0 ? 0 : int(at);  // "paper" for an id the list does not have
}

}  // namespace

bool BackgroundTab::customActive(const ReaderSettings& s) {
    // Both colours must be present: setSettings reads them without a further check once this is
    // true.
    return s.themeId() == kCustom && s.customBg() && s.customText();
}

ReadingTheme BackgroundTab::customTileTheme(const ReaderSettings& s) {
    const ReadingTheme current = resolveReadingTheme(s);
    ReadingTheme custom;
    custom.id = kCustom;
    // A missing colour comes from the page as it is now, the same fallback _pickCustom uses, so
    // the tile previews what a click on it would choose.
    custom.background = s.customBg().value_or(current.background);
    custom.textColor = s.customText().value_or(current.textColor);
    return custom;
}

BackgroundTab::BackgroundTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent)
    : SettingsTab(std::move(update), parent) {
    QVBoxLayout* list = column();
    m_pageHeading = new SettingsHeading;
    list->addWidget(m_pageHeading);
    auto* tiles = new FlowLayout(nullptr, kTileGap, kTileGap);
    for (const ReadingTheme& theme : readingThemes()) {
        auto* tile = new ThemeTile(this);
        // The handler needs its own copy, because it runs long after the loop variable is gone.
        const QString id = theme.id;
        tile->setObjectName(QStringLiteral("theme-") + id);
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            send([id](const ReaderSettings& s) { return s.copyWith({.themeId = id}); }, "theme");
        });
        tiles->addWidget(tile);
        // Tiles are added in the order of readingThemes() with the custom one last; setSettings
        // finds them by that order.
        m_tiles.append(tile);
    }
    auto* custom = new ThemeTile(this);
    custom->setObjectName(QStringLiteral("theme-custom"));
    connect(custom, &QAbstractButton::clicked, this, [this] { _pickCustom(); });
    tiles->addWidget(custom);
    m_tiles.append(custom);
    list->addLayout(tiles);

    // Everything about custom colours sits in one widget, so that a single call hides or shows it.
    m_customSection = new QWidget;
    auto* section = new QVBoxLayout(m_customSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    m_customHeading = new SettingsHeading;
    section->addWidget(m_customHeading);
    m_target = new SegmentedControl;
    m_target->setShowCheckmark(false);
    // Segment 0 is the background and 1 the text; the handler below and setSettings both count on
    // this order. The labels stay empty until setSettings names them.
    m_target->setSegments({{QStringLiteral("custom-target-bg"), QString()},
                           {QStringLiteral("custom-target-text"), QString()}});
    connect(m_target, &SegmentedControl::chosen, this,
            [this](int index) { setEditingText(index == 1); });
    section->addWidget(m_target);
    section->addSpacing(12);
    m_chooser = new ColorChooser(customTileTheme(settings).background);
    connect(m_chooser, &ColorChooser::changed, this,
            [this](const QColor& c) { _setCustomColor(c); });
    section->addWidget(m_chooser);
    section->addSpacing(12);
    m_warning = new Warning;
    auto* warningRow = new QVBoxLayout(m_warning);
    // The icon covers 12 to 34 from the left, so starting the text at 44 leaves 10 pixels between
    // them.
    warningRow->setContentsMargins(44, 12, 12, 12);
    m_warningText = new ElidedLabel(TextRole::bodyMedium, 0, m_warning);
    m_warningText->setFontAndLineBox(themeFont(AppTheme::textFamily(), 15, 400), 15 * 1.4);
    m_warningText->setColor(kWarningText);
    warningRow->addWidget(m_warningText);
    section->addWidget(m_warning);
    list->addWidget(m_customSection);

    m_dayNightHeading = new SettingsHeading;
    list->addWidget(m_dayNightHeading);
    m_dayNightHint = new ElidedLabel(TextRole::bodySmall, 0);
    list->addWidget(m_dayNightHint);
    addSpace(8);
    m_day = new DropdownField;
    m_day->setObjectName(QStringLiteral("day-theme"));
    m_night = new DropdownField;
    m_night->setObjectName(QStringLiteral("night-theme"));
    for (DropdownField* field : {m_day, m_night}) {
        // Settled while connecting, so one handler serves both fields and each knows which setting
        // it changes.
        const bool day = field == m_day;
        connect(field, &DropdownField::chosen, this, [this, day](int index) {
            // An index outside the list yields an empty id, and nothing is sent.
            const QString id = switchThemeIds(m_settings).value(index);
            if (id.isEmpty()) return;
            if (day)
                send([id](const ReaderSettings& s) { return s.copyWith({.dayThemeId = id}); },
                     "day theme");
            else
                send([id](const ReaderSettings& s) { return s.copyWith({.nightThemeId = id}); },
                     "night theme");
        });
        list->addWidget(field);
        list->addSpacing(8);
    }
    list->addStretch(1);
    // Comes last because it touches the controls created above; it also gives them their first
    // texts and selection.
    setSettings(settings);
}

void BackgroundTab::setSettings(const ReaderSettings& settings) {
    // Stored because the dropdown handler, setEditingText and _pickCustom work from the last
    // settings shown.
    m_settings = settings;
    const AppLocalizations& l = L10n::current();
    const bool custom = customActive(settings);
    const ReadingTheme page = resolveReadingTheme(settings);
    const double ratio = contrastRatio(page.background, page.textColor);

    m_pageHeading->setText(l.text(msg::settingsPageBackground));
    const QString sample = l.text(msg::settingsThemeSample);
    const QList<ReadingTheme>& themes = readingThemes();
    // Needs m_tiles to hold one tile per theme, in the same order, plus the custom tile at the
    // end. The casts need each entry to be a ThemeTile.
    for (int i = 0; i < themes.size(); ++i)
        static_cast<ThemeTile*>(m_tiles[i])
            ->setTile(themes[i], themeName(themes[i].id), sample,
                      !custom && settings.themeId() == themes[i].id);
    static_cast<ThemeTile*>(m_tiles.last())
        ->setTile(customTileTheme(settings), l.text(msg::settingsCustomColor), sample, custom);

    m_customSection->setVisible(custom);
    // Besides saving work, this guards the two colours read below, which may be unset when the
    // custom theme is not active. The controls inside keep their old content while the section is
    // hidden.
    if (custom) {
        m_customHeading->setText(l.text(msg::settingsCustomColor));
        m_target->setLabels({l.text(msg::settingsBackgroundColor), l.text(msg::settingsTextColor)});
        m_target->setCurrentIndex(m_editingText ? 1 : 0);
        m_chooser->retranslate();
        m_chooser->setColor(m_editingText ? *settings.customText() : *settings.customBg());
        // Strictly below the limit: a ratio exactly equal to it gives no warning.
        const bool warn = ratio < kReadableContrast;
        m_warning->setVisible(warn);
        if (warn) m_warningText->setText(msg::settingsContrast(l, formatRatio(ratio)));
    }

    m_dayNightHeading->setText(l.text(msg::settingsDayNightButton));
    m_dayNightHint->setText(l.text(msg::settingsDayNightHint));
    // The names follow the order of the ids, so an entry's index is also the index of its id.
    const QStringList ids = switchThemeIds(settings);
    QStringList names;
    for (const QString& id : ids)
        names.append(id == u"custom" ? l.text(msg::settingsCustomColor) : themeName(id));
    m_day->setLabel(l.text(msg::readerDayBackground));
    m_day->setEntries(names);
    m_day->setCurrentIndex(themeIndex(ids, settings.dayThemeId()));
    m_night->setLabel(l.text(msg::readerNightBackground));
    m_night->setEntries(names);
    // An unset night theme selects "night"; without this fallback themeIndex would select the
    // first entry, as it does for an unset day theme.
    m_night->setCurrentIndex(
        themeIndex(ids, settings.nightThemeId().value_or(QStringLiteral("night"))));
}

void BackgroundTab::setEditingText(bool text) {
    // Set before the redraw, since setSettings reads it to pick the segment and the chooser's
    // colour.
    m_editingText = text;
    // Only the tab redraws: no setting changes.
    setSettings(m_settings);
}

void BackgroundTab::_pickCustom() {
    // Taken at the moment of the click and copied into the function, so the colours that fill in
    // are those of the page the reader was looking at.
    const ReadingTheme shown = resolveReadingTheme(m_settings);
    send(
        [shown](const ReaderSettings& s) {
            // Colours chosen earlier win over the page's. Either way both end up set, as
            // customActive requires, so the custom section can open.
            return s.copyWith({.themeId = kCustom,
                               .customBg = s.customBg().value_or(shown.background),
                               .customText = s.customText().value_or(shown.textColor)});
        },
        "custom theme");
}

void BackgroundTab::_setCustomColor(const QColor& color) {
    // Copied now, so the colour goes to the part being edited at this moment even if the selection
    // changes before the function is applied.
    const bool text = m_editingText;
    send(
        [color, text](const ReaderSettings& s) {
            // The colour not being edited is taken from the settings passed in, or from their
            // resolved theme if unset. Changing just the text on a page without custom colours
            // thus keeps its background and still stores a complete pair.
            const ReadingTheme t = resolveReadingTheme(s);
            if (text)
                return s.copyWith({.themeId = kCustom,
                                   .customBg = s.customBg().value_or(t.background),
                                   .customText = color});
            return s.copyWith({.themeId = kCustom,
                               .customBg = color,
                               .customText = s.customText().value_or(t.textColor)});
        },
        "custom colour");
}

QWidget* BackgroundTab::contrastWarning() const {
    // isVisibleTo asks about visibility within the tab, so the answer is right even while the tab
    // itself is not on screen.
    return m_customSection->isVisibleTo(this) && m_warning->isVisibleTo(this) ? m_warning : nullptr;
}

QString BackgroundTab::contrastWarningText() const {
    // The label keeps the text of the last warning after it is hidden, so its text counts only
    // while the warning shows.
    return contrastWarning() ? m_warningText->text() : QString();
}

#include "moc_background_tab.cpp"
