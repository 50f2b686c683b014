// Checks of programmer errors (a channel past 2, instrument 0, a row past
// the score): active in debug and test builds, where they stop the program
// at the faulty call with its place; compiled out of other builds, where the
// callers' own bounds hold.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(YM_ASSERTIONS)
#define YM_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::ym::assertionFailed(#condition, __FILE__, __LINE__))
#else
#define YM_ASSERT(condition) static_cast<void>(0)
#endif

namespace ym {

[[noreturn]] inline void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace ym
