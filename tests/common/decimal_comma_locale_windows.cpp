/*
 * Names, for Windows builds, the decimal-comma locale tests switch to.
 */
#include "process_locale.h"

const char* const kDecimalCommaLocale = kDecimalCommaLocaleWindows;
