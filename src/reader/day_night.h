#pragma once

#include "settings/reader_settings.h"

// Switches between the day and the night reading theme: from a dark theme to the stored day
// theme ("paper" when none, or when it is the current one), from a light theme to the stored
// night theme ("night" likewise). The theme left is stored as the one to come back to.
ReaderSettings toggleDayNight(const ReaderSettings& settings);
