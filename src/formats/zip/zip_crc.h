#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The CRC-32 of ZIP entries (zlib's crc32, the same value for the same bytes), carried on from
// `crc` over `bytes`. Long runs are folded with carry-less multiplication where the processor
// has it.
quint32 zipCrc32(quint32 crc, QByteArrayView bytes);
