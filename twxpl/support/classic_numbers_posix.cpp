/*
 * Runs the body on the calling thread under a "C" locale made once by newlocale, then restores the
 * thread's previous locale; if newlocale failed, the body runs in the current locale.
 */
#include <locale.h>

#include "support/classic_numbers.h"

namespace {

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return classic;
}

}  // namespace

// uselocale() sets the calling thread's locale only.
void RunWithClassicNumbers(void (*body)(void* context), void* context) {
    // With no classic locale, or if uselocale fails and returns null, nothing is put back
    // afterwards.
    const locale_t previous = ClassicLocale() ? uselocale(ClassicLocale()) : nullptr;
    body(context);
    if (previous) {
        uselocale(previous);
    }
}
