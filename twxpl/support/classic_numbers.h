// The "C" locale for the calling thread while it formats: the apps expect "." in every number,
// and uselocale() leaves other threads and the simulator's own locale alone.
#pragma once

#include <locale.h>

class ClassicNumbers {
  public:
    ClassicNumbers() : previous_(c_locale() ? uselocale(c_locale()) : nullptr) {}
    ~ClassicNumbers() {
        if (previous_) {
            uselocale(previous_);
        }
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    static locale_t c_locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t previous_;
};
