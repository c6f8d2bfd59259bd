#pragma once

// What the picture tools share: a seeded random sequence and the WebP writer.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>

// splitmix64: small, fast and the same on every platform (std distributions are not).
class SeededRng {
public:
    explicit SeededRng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t m_state;
};

// Writes `img` as WebP at `path` (its folder made first) and says so; false when it could not.
inline bool savePicture(const QImage& img, const QString& path, int quality) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "WEBP", quality)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s  %dx%d  %lld bytes\n", qPrintable(path), img.width(), img.height(),
                static_cast<long long>(QFileInfo(path).size()));
    return true;
}
