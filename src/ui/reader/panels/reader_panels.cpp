/*
 * Builds a ReaderPanels in which only the settings panel is assigned.
 */
#include "ui/reader/panels/reader_panels.h"

#include "ui/reader/settings/reader_settings_panel.h"

ReaderPanels defaultReaderPanels() {
    ReaderPanels panels;
    panels.showSettingsPanel = showReaderSettingsPanel;
    return panels;
}
