#pragma once

#include <string>

#include "runner/win32_types.h"

class Win32Api;

// UTF-8 of a UTF-16 text through the system's conversion: none gives "", the text counts up to
// its terminating zero but at most 32,767 units, and a text that is not valid UTF-16 (an
// unpaired surrogate, also one left by that cut) gives "".
std::string wideToUtf8(Win32Api& api, const w32::WChar* text);

// UTF-16 of a UTF-8 text; "" when the text is not valid UTF-8.
w32::WString utf8ToWide(const std::string& text);
