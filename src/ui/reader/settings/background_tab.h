#pragma once

#include <QList>

#include "settings/reading_theme.h"
#include "ui/reader/settings/settings_rows.h"

class ColorChooser;
class DropdownField;
class ElidedLabel;
class QAbstractButton;
class SegmentedControl;

// The second tab of the reading settings: the page's theme among the twelve built-in ones or a
// custom pair of colours edited with the colour chooser (with a warning while their contrast is
// below 4.5), and the two themes the reader's day/night button switches between ("themeId",
// "customBg", "customText", "dayThemeId", "nightThemeId").
class BackgroundTab : public SettingsTab {
    Q_OBJECT
public:
    BackgroundTab(const ReaderSettings& settings, SettingsUpdate update, QWidget* parent = nullptr);
    void setSettings(const ReaderSettings& settings) override;

    // The custom theme applies: "themeId" is "custom" and both custom colours are set.
    static bool customActive(const ReaderSettings& settings);
    // The custom tile's colours: the stored ones, or the current page theme's.
    static ReadingTheme customTileTheme(const ReaderSettings& settings);

    // Makes the custom theme current, with the stored colours or, where none is stored, those
    // of the page theme shown now.
    void _pickCustom();
    // Stores the colour being edited (the text colour while `editingText`) and makes the custom
    // theme current, filling the other colour in from the page theme when none is stored.
    void _setCustomColor(const QColor& color);

    // The chooser edits the text colour (true) or the background colour (false, at the start).
    bool editingText() const { return m_editingText; }
    void setEditingText(bool text);

    // The twelve built-in tiles in order, then the custom tile.
    const QList<QAbstractButton*>& themeTiles() const { return m_tiles; }
    QWidget* customSection() const { return m_customSection; }
    ColorChooser* chooser() const { return m_chooser; }
    // Null while no warning is due.
    QWidget* contrastWarning() const;
    QString contrastWarningText() const;
    DropdownField* dayTheme() const { return m_day; }
    DropdownField* nightTheme() const { return m_night; }

private:
    SettingsHeading* m_pageHeading;
    QList<QAbstractButton*> m_tiles;
    QWidget* m_customSection;
    SettingsHeading* m_customHeading;
    SegmentedControl* m_target;
    ColorChooser* m_chooser;
    QWidget* m_warning;
    ElidedLabel* m_warningText;
    SettingsHeading* m_dayNightHeading;
    ElidedLabel* m_dayNightHint;
    DropdownField* m_day;
    DropdownField* m_night;
    bool m_editingText = false;
};
