#include <locale.h>
#include <clocale>
#include <string>

#include "support/classic_numbers.h"

// With per-thread locales switched on for this thread, setlocale() changes this thread's locale
// only; both come back as they were.
void RunWithClassicNumbers(void (*body)(void* context), void* context) {
    const int previous_mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
    body(context);
    std::setlocale(LC_NUMERIC, previous.c_str());
    _configthreadlocale(previous_mode);
}
