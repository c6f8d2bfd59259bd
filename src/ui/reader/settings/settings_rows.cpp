/*
 * Supplies the rows, headings and scrolling page from which the settings tabs are built. Values
 * come in through setters such as setFields and setChoice, and user input goes out as a signal or
 * callback carrying the wanted value. A tab turns that value into a SettingsChange and passes it
 * to send, which starts the update as a detached task. SwitchRow lays out its own children, so its
 * measuring and placing methods must use the same widths and gaps.
 */
#include "ui/reader/settings/settings_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "base/detached_task.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/kit/toggle_switch.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kHeadingAbove = 16;
constexpr int kHeadingBelow = 8;
constexpr int kTabPadding = 16;
constexpr int kSwitchRowPadding = 8;
constexpr int kSwitchGap = 12;
constexpr int kSubtitleGap = 2;
// The grey-blue of the section headings.
const QColor kHeadingColor(0x5A, 0x72, 0x84);

}  // namespace

void sendChange(const SettingsUpdate& update, SettingsChange change, const char* what) {
    // Calling an empty std::function throws, so without an update the change is dropped here.
    if (!update) return;
    startDetached(update(std::move(change)),
                  QStringLiteral("settings: %1").arg(QLatin1String(what)));
}

SettingsHeading::SettingsHeading(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kHeadingAbove, 0, kHeadingBelow);
    m_label = new ElidedLabel(text, TextRole::titleSmall, 0, this);
    const QFont font = themeFont(AppTheme::headingFamily(), 15, 800);
    m_label->setFontAndLineBox(font, 15 * 1.3);
    m_label->setColor(kHeadingColor);
    layout->addWidget(m_label);
    // The heading widget carries the text for assistive tools as well as the label, so setText has
    // to change both.
    setAccessibleName(text);
}

void SettingsHeading::setText(const QString& text) {
    m_label->setText(text);
    setAccessibleName(text);
}

SliderRow::SliderRow(const QString& sliderKey, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_label = new ElidedLabel(TextRole::bodyMedium, 2, this);
    m_value = new QLabel(this);
    m_value->setFont(AppTheme::light().font(TextRole::labelLarge));
    m_value->setObjectName(QStringLiteral("value-text"));
    line->addWidget(m_label, 1);
    line->addWidget(m_value, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(line);
    m_slider = new StepSlider(this);
    m_slider->setObjectName(sliderKey);
    column->addWidget(m_slider);
    // The slider's value is passed on as it is; any rounding is left to the tab that handles
    // `changed`.
    connect(m_slider, &StepSlider::valueChanged, this, &SliderRow::changed);
}

void SliderRow::setFields(const Fields& fields) {
    m_fields = fields;
    m_label->setText(fields.label);
    m_value->setText(fields.valueText);
    // The range goes in before the value, so that the value set below meets the new limits. An
    // unchanged range is left alone, as rows are refilled often.
    if (m_slider->minimum() != fields.min || m_slider->maximum() != fields.max ||
        m_slider->divisions() != fields.divisions)
        m_slider->setRange(fields.min, fields.max, fields.divisions);
    // The closure stays in the slider after `fields` is gone, so it holds its own copy. It ignores
    // the number it gets: the text stays that of the last setFields call.
    const QString text = fields.valueText;
    m_slider->setValueText([text](double) { return text; });
    m_slider->setAccessibleName(fields.label);
    m_slider->setValue(fields.value);
}

SwitchRow::SwitchRow(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Fixed in height, the row gets just what its wrapped texts need, while its width follows the
    // column.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_title = new ElidedLabel(TextRole::bodyLarge, 2, this);
    m_subtitle = new ElidedLabel(TextRole::bodySmall, 3, this);
    // The labels cover much of the row; letting the mouse through makes a click on a text a click
    // on the row.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_switch = new ToggleSwitch(this);
    // The row itself takes the focus, so each setting is a single stop for the Tab key.
    m_switch->setFocusPolicy(Qt::NoFocus);
    // Reads m_value at the moment of the click. Only setFields changes it, so the row asks for the
    // opposite of what it was last given.
    const auto flip = [this] { Q_EMIT changed(!m_value); };
    connect(this, &QAbstractButton::clicked, this, flip);
    connect(m_switch, &QAbstractButton::clicked, this, flip);
}

void SwitchRow::setFields(const QString& title, const QString& subtitle, bool value) {
    m_value = value;
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_switch->setOn(value);
    // The button's own text is never drawn, because paintEvent paints only the highlight; the
    // labels show the words.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    // Makes the parent layout ask for the height again. If the row keeps its size no resizeEvent
    // follows, hence the direct call below.
    updateGeometry();
    // The texts may need another height at the same width.
    _place();
}

QString SwitchRow::title() const { return m_title->text(); }

QString SwitchRow::subtitle() const { return m_subtitle->text(); }

int SwitchRow::_textWidth(int width) const {
    // The floor of 40 keeps the width handed to the labels positive even when the row is narrower
    // than its switch.
    return std::max(40, width - m_switch->sizeHint().width() - kSwitchGap);
}

int SwitchRow::heightForWidth(int width) const {
    const int textWidth = _textWidth(width);
    int texts = m_title->heightForWidth(textWidth);
    // Tests isHidden, not isVisible: the latter is also false while a parent is not shown, and a
    // height measured before the panel opens would then lack the subtitle.
    if (!m_subtitle->isHidden()) texts += kSubtitleGap + m_subtitle->heightForWidth(textWidth);
    // A title of 24 and a subtitle of 16 give 24 + 2 + 16 = 42, and 58 with the padding, provided
    // the switch is no higher than 42.
    return std::max(texts, m_switch->sizeHint().height()) + 2 * kSwitchRowPadding;
}

QSize SwitchRow::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 320;
    return {320, heightForWidth(width)};
}

QSize SwitchRow::minimumSizeHint() const { return {120, heightForWidth(120)}; }

void SwitchRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    _place();
}

void SwitchRow::_place() {
    // The texts at the left, top down; the switch at the right, centred.
    const int textWidth = _textWidth(width());
    const int titleHeight = m_title->heightForWidth(textWidth);
    const int subtitleHeight =
        m_subtitle->isHidden() ? 0 : kSubtitleGap + m_subtitle->heightForWidth(textWidth);
    // Uses the same measures as heightForWidth. In a row 58 high with texts of 24 and 2 + 16,
    // `top` is 8, the row's padding.
    const int top = (height() - titleHeight - subtitleHeight) / 2;
    m_title->setGeometry(0, top, textWidth, titleHeight);
    m_subtitle->setGeometry(0, top + titleHeight + kSubtitleGap, textWidth,
                            subtitleHeight - kSubtitleGap);
    const QSize toggle = m_switch->sizeHint();
    m_switch->setGeometry(width() - toggle.width(), (height() - toggle.height()) / 2,
                          toggle.width(), toggle.height());
}

void SwitchRow::paintEvent(QPaintEvent*) {
    if (!isDown() && !hasFocus()) return;
    QPainter(this).fillRect(rect(), AppTheme::light().focusHighlight());
}

ChoiceRow::ChoiceRow(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(8);
    m_label = new ElidedLabel(TextRole::bodyMedium, 2, this);
    m_control = new SegmentedControl(this);
    m_control->setShowCheckmark(false);
    column->addWidget(m_label);
    column->addWidget(m_control);
    connect(m_control, &SegmentedControl::chosen, this, [this](int index) {
        // m_onChosen is empty until the first setChoice call, and each later call replaces it, so
        // this one connection serves them all.
        if (m_onChosen) m_onChosen(index);
    });
}

void ChoiceRow::_show(const QString& label, const QList<std::pair<QString, QString>>& segments,
                      int chosen) {
    m_label->setText(label);
    QStringList keys, labels;
    for (const auto& [key, text] : segments) {
        keys.append(key);
        labels.append(text);
    }
    // The segments stay the same buttons while their keys do; only their texts follow.
    if (keys != m_keys) {
        // A new language alters only the texts and takes the other branch; a different set or
        // order of keys comes here.
        QList<SegmentedControl::Segment> list;
        for (const auto& [key, text] : segments) list.append({key, text});
        m_control->setSegments(list);
        m_keys = keys;
    } else {
        m_control->setLabels(labels);
    }
    // Set after the segments, so that the index counts in the new list. It is -1 when no option
    // has the value.
    m_control->setCurrentIndex(chosen);
}

SettingsTab::SettingsTab(SettingsUpdate update, QWidget* parent)
    : QScrollArea(parent), m_update(std::move(update)) {
    // Tab goes from row to row; the area itself shows no sign of the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap instead of needing the sideways
    // scroll bar that is switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kTabPadding, kTabPadding, kTabPadding, kTabPadding);
    m_column->setSpacing(0);
    // QScrollArea wants the layout in place before this call, and takes ownership of `content`.
    setWidget(content);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, AppTheme::light().surface);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    // Must follow setWidget, which turns this property on; the viewport's surface colour then
    // shows through.
    content->setAutoFillBackground(false);
}

void SettingsTab::addSpace(int height) { m_column->addSpacing(height); }

void SettingsTab::send(SettingsChange change, const char* what) const {
    sendChange(m_update, std::move(change), what);
}

#include "moc_settings_rows.cpp"
