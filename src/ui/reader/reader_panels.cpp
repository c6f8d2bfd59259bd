/*
 * Supplies the value-initialised set of reader panels.
 */
#include "ui/reader/reader_panels.h"

ReaderPanels defaultReaderPanels() { return {}; }
