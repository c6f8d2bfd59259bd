#pragma once

#include <stdexcept>

// Raised when markup nests deeper than the recursive readers follow. The reading entry
// points turn it into the "nested too deeply" message and a log line.
class NestingTooDeepError : public std::runtime_error {
public:
    NestingTooDeepError() : std::runtime_error("markup nested too deeply") {}
};

// Deepest nesting a recursive reader follows. Real word-processor exports nest spans some
// 2,700 levels deep. The deepest reader frame costs under 600 bytes a level in an optimised
// build (a few times that unoptimised), so 3,000 levels fit well within kParseStackBytes,
// the stack of every thread that parses: the background workers get it, and the program's
// main thread has at least that much (8 MiB on Linux; set at link time on Windows).
// AddressSanitizer pads every frame: there a level costs up to 8 KB (HTML at 3,000 levels
// takes 22 MiB under gcc), so sanitizer builds give parsing threads 64 MiB.
inline constexpr int kMaxMarkupDepth = 3000;
#if defined(__SANITIZE_ADDRESS__)
#define LUNOKA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUNOKA_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LUNOKA_ADDRESS_SANITIZER
inline constexpr unsigned kParseStackBytes = 64u * 1024u * 1024u;
#else
inline constexpr unsigned kParseStackBytes = 8u * 1024u * 1024u;
#endif

// One level of a recursive walk: construct on entry, with a counter owned by the walk.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : m_depth(depth) {
        if (++m_depth > kMaxMarkupDepth) {
            --m_depth;
            throw NestingTooDeepError();
        }
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};
