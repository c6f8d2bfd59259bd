#include "ui/reader/panels/reader_panels.h"

ReaderPanels defaultReaderPanels() { return {}; }
