#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Bytes of a text file -> text: byte-order mark, then the declared encoding, then strict
// UTF-8, then a Windows-1251 / KOI8-R guess by letter case. Never fails.
QString decodeText(const QByteArray& bytes, const std::optional<QString>& declared = std::nullopt);

// Windows-1251 decoding as decodeText does it: 0 bytes become spaces, and the one byte the
// code page leaves undefined (0x98) becomes U+FFFD.
QString decodeWindows1251(QByteArrayView bytes);

// KOI8-R decoding as decodeText does it: 0 bytes become spaces.
QString decodeKoi8r(QByteArrayView bytes);

// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences.
bool isValidUtf8(QByteArrayView bytes);
