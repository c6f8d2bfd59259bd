#pragma once

#include "ui/reader/handle/reader_panels.h"

// The panels of the program, as far as they are built.
ReaderPanels defaultReaderPanels();
