#pragma once
// How many times slower a sanitizer build runs the program: the tests'
// timeouts count on the same factors. A bound on the program's own time
// that honest work must stay within is this many times longer in such a
// build; the shipped build has 1.

namespace VQ {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VQ_THREAD_SANITIZER 1
#endif
#if __has_feature(address_sanitizer)
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif

// The test build reads these two lines for its time limits: keep each
// as it stands, "constexpr int NAME = N;" on a line of its own.
constexpr int THREAD_SANITIZER_TIME_FACTOR = 10;
constexpr int ADDRESS_SANITIZER_TIME_FACTOR = 4;

constexpr int SANITIZER_TIME_FACTOR =
#if defined(__SANITIZE_THREAD__) || defined(VQ_THREAD_SANITIZER)
    THREAD_SANITIZER_TIME_FACTOR;
#elif defined(__SANITIZE_ADDRESS__) || defined(VQ_ADDRESS_SANITIZER)
    ADDRESS_SANITIZER_TIME_FACTOR;
#else
    1;
#endif

}  // namespace VQ
