// Lets the compiler check a printf-style function's format against its arguments, where it can.
#pragma once

#if defined(__MINGW32__)
// MinGW's plain "printf" checks Microsoft's format flavour; the plugin formats the C99 way.
#define TWXPL_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(gnu_printf, format_index, first_argument)))
#elif defined(__GNUC__)
#define TWXPL_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
#else
#define TWXPL_PRINTF_FORMAT(format_index, first_argument)
#endif
