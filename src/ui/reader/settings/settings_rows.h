#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>

#include "settings/reader_settings.h"

class ElidedLabel;
class QLabel;
class QVBoxLayout;
class SegmentedControl;
class StepSlider;
class ToggleSwitch;

// A change of the reader settings: a copy of the settings it is given with some keys replaced.
using SettingsChange = std::function<ReaderSettings(const ReaderSettings&)>;
// The reader's settings operation: applies a change to the store's current settings and
// completes once they are written.
using SettingsUpdate = std::function<QCoro::Task<>(SettingsChange)>;

// Sends a change through `update` without waiting for its write; a failure is logged.
void sendChange(const SettingsUpdate& update, SettingsChange change, const char* what);

// A section heading of the settings panel: the heading family, 15, extra bold, grey-blue, with
// 16 of free space above it and 8 below.
class SettingsHeading : public QWidget {
    Q_OBJECT
public:
    explicit SettingsHeading(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);

private:
    ElidedLabel* m_label;
};

// A label at the left (taking the free width) and a value text at the right in semibold, and
// under them a slider from `min` to `max` in `divisions` equal steps (0: continuous) at
// `value` (shown clamped). The slider's accessible value is the value text. Moving the slider
// emits `changed` with the step it reached.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString label;
        QString valueText;
        double value = 0;
        double min = 0;
        double max = 1;
        int divisions = 0;
    };

    // `sliderKey` becomes the slider's objectName.
    explicit SliderRow(const QString& sliderKey = {}, QWidget* parent = nullptr);
    void setFields(const Fields& fields);
    StepSlider* slider() const { return m_slider; }
    QString valueText() const { return m_fields.valueText; }

Q_SIGNALS:
    void changed(double value);

private:
    Fields m_fields;
    ElidedLabel* m_label;
    QLabel* m_value;
    StepSlider* m_slider;
};

// A full-width row with a title, an optional smaller grey subtitle under it and an on/off
// switch at the right showing `value`. A click on the row or on the switch emits `changed` with
// the opposite value; neither flips by itself. No inner margin of its own.
class SwitchRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchRow(QWidget* parent = nullptr);
    // An empty subtitle is left out.
    void setFields(const QString& title, const QString& subtitle, bool value);
    bool value() const { return m_value; }
    QString title() const;
    QString subtitle() const;
    ToggleSwitch* toggle() const { return m_switch; }

    // The texts wrap: the row is as high as they need at its width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void changed(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _textWidth(int width) const;
    void _place();

    bool m_value = false;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    ToggleSwitch* m_switch;
};

// One option of a ChoiceRow: the value, the segment's key and its text.
template <class T>
struct Choice {
    T value;
    QString key;
    QString label;
};

// The label on its own line and under it a segmented control as wide as the row, one segment
// per option in their order, without check marks; exactly the segment whose value equals the
// chosen one is marked (none when it is not among the options). Choosing a segment calls the
// given action with its value.
class ChoiceRow : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceRow(QWidget* parent = nullptr);

    template <class T>
    void setChoice(const QString& label, const T& value, const QList<Choice<T>>& options,
                   std::function<void(T)> onChanged) {
        QList<std::pair<QString, QString>> segments;
        int chosen = -1;
        for (int i = 0; i < options.size(); ++i) {
            segments.append({options[i].key, options[i].label});
            if (chosen < 0 && options[i].value == value) chosen = i;
        }
        m_onChosen = [options, onChanged](int index) {
            if (onChanged && index >= 0 && index < options.size()) onChanged(options[index].value);
        };
        _show(label, segments, chosen);
    }

private:
    void _show(const QString& label, const QList<std::pair<QString, QString>>& segments,
               int chosen);

    ElidedLabel* m_label;
    SegmentedControl* m_control;
    QStringList m_keys;
    std::function<void(int)> m_onChosen;
};

// The page of one tab: a list that scrolls by itself, with 16 of space on every side. Each
// tab shows the settings it is given and sends each change at once through `update`.
class SettingsTab : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsTab(SettingsUpdate update, QWidget* parent = nullptr);
    // Shows the settings (the store's current ones); called at every change of the store.
    virtual void setSettings(const ReaderSettings& settings) = 0;

protected:
    // The list the tab fills, top to bottom; a stretch ends it.
    QVBoxLayout* column() const { return m_column; }
    void addSpace(int height);
    void send(SettingsChange change, const char* what) const;

    ReaderSettings m_settings;

private:
    SettingsUpdate m_update;
    QVBoxLayout* m_column;
};
