#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Bytes of a text file -> text: byte-order mark, then the declared encoding, then strict
// UTF-8, then a Windows-1251 / KOI8-R guess by letter case. Never fails.
QString decodeText(const QByteArray& bytes, const std::optional<QString>& declared = std::nullopt);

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
