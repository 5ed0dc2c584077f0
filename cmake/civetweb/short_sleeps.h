/* Read by the compiler before CivetWeb's own source (a forced include). mg_stop waits for its
 * threads in sleeps of 10 ms, which alone would take half of the 20 ms a stop may hold the
 * simulator's main thread at quit; its other sleeps are of 1 ms or in parts not built. Every
 * sleep of the library is cut to 1 ms at most. */
#ifndef TWXPL_CIVETWEB_SHORT_SLEEPS_H
#define TWXPL_CIVETWEB_SHORT_SLEEPS_H

#if defined(_WIN32)
/* winsock2.h first: windows.h would otherwise bring in the old winsock.h. */
#include <winsock2.h>

#include <windows.h>

static inline void twxpl_civetweb_sleep(DWORD milliseconds) {
    Sleep(milliseconds > 1 ? 1 : milliseconds);
}
#define Sleep(milliseconds) twxpl_civetweb_sleep(milliseconds)
#else
#include <unistd.h>

static inline int twxpl_civetweb_usleep(useconds_t microseconds) {
    return usleep(microseconds > 1000 ? 1000 : microseconds);
}
#define usleep(microseconds) twxpl_civetweb_usleep(microseconds)
#endif

#endif
