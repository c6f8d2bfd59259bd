#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "l10n/app_localizations.h"

namespace testing_support {

// Sets the interface language for the rest of the test (also the language of L10n::current).
void useLanguage(Language language);

// The corpus folder beside the checkout, or "" when it is absent.
QString corpusDir();

// Bytes of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Family names of the fonts the project ships for layout tests.
QString testSansFamily();
QString testSerifFamily();
QString testMonoFamily();

// A picture of one colour, encoded in the given format ("PNG", "JPEG", "BMP").
QByteArray solidPicture(QColor color, QSize size, const char* format = "PNG");

// How far the process's peak resident set grew over `run`, in KiB, from its resident set
// before; none where the system does not tell (no /proc).
std::optional<qint64> residentPeakGrowthKb(const std::function<void()>& run);

// The same pseudo-random numbers on every run (a linear congruential generator): the high bits
// of each state are the random ones.
class FixedRandom {
public:
    explicit FixedRandom(quint32 seed) : m_state(seed) {}
    quint32 next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state;
    }

private:
    quint32 m_state;
};

}  // namespace testing_support
