// Whether this test program runs under AddressSanitizer or ThreadSanitizer, which slow every
// thread several times over and keep freed memory in quarantine: timings and resident memory
// measured there say nothing about the plugin as pilots run it.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif
