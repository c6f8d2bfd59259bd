#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <memory>

// Windows code page of an RTF font charset (\fcharsetN), or 0 when the charset names none.
int rtfCharsetCodePage(int charset);

// Turns the text bytes of one RTF file into characters under Windows code pages. Single-byte
// pages map through tables; the lead byte of a double-byte page (932, 936, 949, 950) is held
// until its trail byte comes. Pages that the platform cannot decode give each byte the
// character of the same number. One decoder serves one parse; it is not shared.
class RtfByteDecoder {
public:
    RtfByteDecoder();
    ~RtfByteDecoder();
    RtfByteDecoder(const RtfByteDecoder&) = delete;
    RtfByteDecoder& operator=(const RtfByteDecoder&) = delete;

    // Writes the characters of `byte` to `out` and returns how many (0 while a lead byte waits).
    int decode(unsigned char byte, int codePage, char16_t out[2]);

    // Forgets a lead byte that waits for its trail byte.
    void reset() { m_lead = -1; }

    // Whether a lead byte waits.
    bool holdsLead() const { return m_lead >= 0; }

private:
    struct Page;
    Page& page(int codePage);

    QHash<int, std::shared_ptr<Page>> m_pages;
    Page* m_lastPage = nullptr;  // the page of the previous byte
    int m_lead = -1;
    int m_leadPage = 0;
};
