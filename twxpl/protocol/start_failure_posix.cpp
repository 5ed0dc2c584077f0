/*
 * Maps POSIX errno values from bind() or listen() to BindProblem; EACCES and EPERM both mean a
 * privileged port, and any code not listed is Other.
 */
#include <cerrno>

#include "protocol/start_failure.h"

BindProblem BindProblemOf(int system_code) {
    switch (system_code) {
        case EADDRINUSE:
            return BindProblem::PortInUse;
        case EACCES:
        case EPERM:
            return BindProblem::PortNeedsAdministrator;
        case EADDRNOTAVAIL:
            return BindProblem::AddressNotHere;
        case EAFNOSUPPORT:
            return BindProblem::NoIPv6;
        default:
            return BindProblem::Other;
    }
}
