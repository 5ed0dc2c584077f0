#include <windows.h>

#include "shutdown_signal.h"

namespace sim {

namespace {

// Runs on a thread Windows starts for the event. Windows ends the process as soon as the handler
// returns from a close, logoff or shutdown event, so the handler waits there for the main
// thread's orderly shutdown, which ends the process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    RequestShutdown();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

void InstallShutdownSignals() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace sim
