/*
 * Converts text between the UTF-16 of Win32 and UTF-8. One direction measures and then converts
 * through the Win32Api it is given, the other decodes byte by byte without a system call. Both
 * give an empty string on bad input, so a caller cannot tell a failure from an empty text.
 */
#include "runner/utf8.h"

#include <cstdint>

#include "runner/win32_api.h"

namespace {

std::size_t _unitLength(const w32::WChar* text, std::size_t max) {
    std::size_t n = 0;
    while (n < max && text[n] != 0) ++n;
    return n;
}

}  // namespace

std::string wideToUtf8(Win32Api& api, const w32::WChar* text) {
    if (!text) return {};
    const int length = int(_unitLength(text, w32::kMaxArgumentUnits));
    const int needed = api.wideToUtf8(text, length, nullptr, 0);
    if (needed <= 0) return {};
    std::string utf8(std::size_t(needed), '\0');
    if (api.wideToUtf8(text, length, utf8.data(), needed) == 0) return {};
    return utf8;
}

w32::WString utf8ToWide(const std::string& text) {
    w32::WString wide;
    wide.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        std::uint32_t c = *p++;
        int more = 0;
        // Smallest code point that needs this many bytes: C0 80 decodes to 0, below 0x80, and is
        // refused.
        std::uint32_t least = 0;
        if (c < 0x80) {
        } else if ((c & 0xE0) == 0xC0) {
            c &= 0x1F, more = 1, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F, more = 2, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07, more = 3, least = 0x10000;
        } else {
            return {};
        }
        // Checked before p[i] is read, so a sequence cut off at the end stays inside the buffer.
        if (end - p < more) return {};
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return {};
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += more;
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {};
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give the pair D83D
            // DE00.
            c -= 0x10000;
            wide.push_back(w32::WChar(0xD800 + (c >> 10)));
            wide.push_back(w32::WChar(0xDC00 + (c & 0x3FF)));
        } else {
            wide.push_back(w32::WChar(c));
        }
    }
    return wide;
}
