#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

class QStringDecoder;

// Bytes of a text file -> text: byte-order mark, then the declared encoding, then strict
// UTF-8, then a Windows-1251 / KOI8-R guess by letter case. Never fails.
QString decodeText(const QByteArray& bytes, const std::optional<QString>& declared = std::nullopt);

// decodeText's text with every U+FEFF removed. Strict UTF-8 under a declaration that keeps it
// (and without a byte-order mark) is checked, decoded and cleared of U+FEFF in one pass.
QString decodeTextWithoutFeff(const QByteArray& bytes,
                              const std::optional<QString>& declared = std::nullopt);

// decodeText a piece at a time, for a text too long to be held whole beside what is made of
// it. Each piece but the last ends after a line feed, where every encoding decodeText reads
// starts afresh, so the pieces' texts joined are decodeText's text. A UTF-16 text comes as
// one piece.
class TextPieces {
public:
    // Pieces of about `pieceBytes` bytes of the input; a longer line makes a longer piece.
    explicit TextPieces(QByteArrayView bytes, const std::optional<QString>& declared = std::nullopt,
                        qsizetype pieceBytes = 256 * 1024);
    ~TextPieces();
    TextPieces(const TextPieces&) = delete;
    TextPieces& operator=(const TextPieces&) = delete;

    // The text of the next piece, valid until the next call and free to change; none after
    // the last piece (at once for no bytes).
    QString* next();

private:
    enum class Kind { utf8, utf16, singleByte };
    QByteArrayView m_rest;
    qsizetype m_pieceBytes;
    Kind m_kind = Kind::utf8;
    const char16_t* m_page = nullptr;  // bytes 0x80..0xFF of a single-byte code page
    std::unique_ptr<QStringDecoder> m_utf8;
    QString m_text;
};

// The bytes that decodeText (with the same declaration) reads as strict UTF-8, after a
// UTF-8 byte-order mark; none when it reads them any other way. Text that is handed on as
// UTF-8 can then skip decoding: its bytes are that text.
std::optional<QByteArrayView> utf8Body(QByteArrayView bytes,
                                       const std::optional<QString>& declared = std::nullopt);

// Whether decodeText reads strict UTF-8 without a byte-order mark as UTF-8 under this
// declaration: without one, for UTF-8 and for names it does not know.
bool declarationKeepsUtf8(const std::optional<QString>& declared);

// Windows-1251 decoding as decodeText does it: 0 bytes become spaces, and the one byte the
// code page leaves undefined (0x98) becomes U+FFFD.
QString decodeWindows1251(QByteArrayView bytes);

// KOI8-R decoding as decodeText does it: 0 bytes become spaces.
QString decodeKoi8r(QByteArrayView bytes);

// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences.
bool isValidUtf8(QByteArrayView bytes);
