// Why the server could not start, in words a pilot can act on, from what the HTTP library
// reported while starting. Any thread.
#pragma once

#include <string>
#include <vector>

// What the system said when the library could not listen on a port, by its error code.
enum class BindProblem {
    PortInUse,               // another program listens on it
    PortNeedsAdministrator,  // a port below 1024 on Linux and macOS
    PortReserved,            // Windows keeps it for itself or another program holds it alone
    AddressNotHere,          // the address in server_port is not one of this computer's
    NoIPv6,                  // the computer has no IPv6
    Other,
};

// Per system (start_failure_posix.cpp, start_failure_windows.cpp): the problem an error code of
// bind() or listen() stands for.
BindProblem BindProblemOf(int system_code);

struct StartFailure {
    std::string reason;  // for Log.txt: what happened and what to do
    std::string spoken;  // a few words after "Tarnwing server could not start"; may be empty
};

// `messages`: the library's messages while starting, in order ("cannot bind to 127.0.0.1:1234:
// 98 (Address already in use)"); `error_text`: its own summary ("Failed to setup server ports").
StartFailure ExplainStartFailure(const std::vector<std::string>& messages,
                                 const std::string& error_text);
