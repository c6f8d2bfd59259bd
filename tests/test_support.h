#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <source_location>
#include <string_view>

#include "l10n/app_localizations.h"

namespace testing_support {

// How long a wait may take: only a real fault reaches these, however busy the machine is.
inline constexpr std::chrono::milliseconds kEventLimit{10'000};  // an event, a timer, a child
inline constexpr std::chrono::milliseconds kWorkLimit{30'000};   // a real book, a database

// Runs the event loop until `done` holds and succeeds at once; fails, naming `what` and the
// place of the call, once `limit` has passed without it.
[[nodiscard]] testing::AssertionResult waitUntil(
    const std::function<bool()>& done, std::string_view what,
    std::chrono::milliseconds limit = kEventLimit,
    std::source_location where = std::source_location::current());
// The same, described by the place of the call alone.
[[nodiscard]] testing::AssertionResult waitUntil(
    const std::function<bool()>& done, std::chrono::milliseconds limit = kEventLimit,
    std::source_location where = std::source_location::current());

// Sets the interface language for the rest of the test (also the language of L10n::current).
void useLanguage(Language language);

// Runs the events posted so far, and those they post in turn, `turns` times over; it takes no
// time of its own, so how far it gets does not depend on the machine's speed (work of other
// threads needs a wait on its result).
void letEventsRun(int turns = 5);

// The corpus folder beside the checkout, or "" when it is absent.
QString corpusDir();

// Whether this process reads every file whatever its permissions say (the super-user of a POSIX
// system).
bool isSuperUser();

// The CPU time of this process so far, every thread's, in seconds: what other work on a loaded
// machine does not stretch as it stretches the wall clock.
double processCpuSeconds();

// A path inside the checkout, such as "src/l10n/translations/lunoka_en.ts".
QString sourcePath(const QString& relative);

// Bytes of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
// Writes `bytes` as the whole file, making its folder when missing; throws when it cannot.
void writeFileBytes(const QString& path, const QByteArray& bytes);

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
