#include "formats/zip/zip_crc.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUNOKA_CRC_FOLDING 1
#endif

namespace {

// zlib's crc32 in pieces its length type holds.
quint32 _zlibCrc(quint32 crc, const unsigned char* p, size_t n) {
    while (n > 0) {
        const auto piece = uInt(std::min<size_t>(n, size_t(1) << 30));
        crc = quint32(crc32(crc, p, piece));
        p += piece;
        n -= piece;
    }
    return crc;
}

#if defined(LUNOKA_CRC_FOLDING)

__attribute__((target("pclmul,sse2"))) inline __m128i _load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The lane carried over the bits the constants' distance: its halves times the two constants.
__attribute__((target("pclmul,sse2"))) inline __m128i _fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// The register of the reflected CRC-32 (x^32 + x^26 + ... + 1) carried over `n` bytes, a
// multiple of 16 and at least 64: four lanes of 128 bits folded 64 bytes at a time, then into
// one lane, then reduced to 32 bits (Barrett). The constants are x^k mod P for the fold
// distances, bit-reflected, and P and floor(x^64 / P) for the reduction.
__attribute__((target("pclmul,sse2"))) quint32 _foldedRegister(quint32 reg, const unsigned char* p,
                                                               size_t n) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(_load(p), _mm_cvtsi32_si128(int(reg)));
    __m128i x2 = _load(p + 16);
    __m128i x3 = _load(p + 32);
    __m128i x4 = _load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = _mm_xor_si128(_fold(x1, k1k2), _load(p));
        x2 = _mm_xor_si128(_fold(x2, k1k2), _load(p + 16));
        x3 = _mm_xor_si128(_fold(x3, k1k2), _load(p + 32));
        x4 = _mm_xor_si128(_fold(x4, k1k2), _load(p + 48));
    }
    x1 = _mm_xor_si128(_fold(x1, k3k4), x2);
    x1 = _mm_xor_si128(_fold(x1, k3k4), x3);
    x1 = _mm_xor_si128(_fold(x1, k3k4), x4);
    for (; n >= 16; p += 16, n -= 16) x1 = _mm_xor_si128(_fold(x1, k3k4), _load(p));

    // 128 bits to 64, then to 32 with 32 zero bits appended.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k3k4, x1, 0x01));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00));
    // Barrett reduction of the 64 bits left.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return quint32(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool _canFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return can;
}

#endif

}  // namespace

quint32 zipCrc32(quint32 crc, QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto n = size_t(bytes.size());
#if defined(LUNOKA_CRC_FOLDING)
    if (n >= 64 && _canFold()) {
        const size_t folded = n & ~size_t(15);
        crc = ~_foldedRegister(~crc, p, folded);
        p += folded;
        n -= folded;
    }
#endif
    return _zlibCrc(crc, p, n);
}
