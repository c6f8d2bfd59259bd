#pragma once

#include <stdexcept>

// Raised when markup nests deeper than the recursive readers follow. The reading entry
// points turn it into the "nested too deeply" message and a log line.
class NestingTooDeepError : public std::runtime_error {
public:
    NestingTooDeepError() : std::runtime_error("markup nested too deeply") {}
};

// Deepest nesting a recursive reader follows. Every thread that parses (the caller's and
// the background workers, which get a stack of at least kParseStackBytes) has room for it.
inline constexpr int kMaxMarkupDepth = 400;
inline constexpr unsigned kParseStackBytes = 8u * 1024u * 1024u;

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
