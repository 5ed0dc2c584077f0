/*
 * Maps Winsock error codes from bind() or listen() to BindProblem; WSAEACCES means a port that is
 * reserved or held exclusively, and any code not listed is Other.
 */
#include <winsock2.h>

#include "protocol/start_failure.h"

BindProblem BindProblemOf(int system_code) {
    switch (system_code) {
        case WSAEADDRINUSE:
            return BindProblem::PortInUse;
        case WSAEACCES:
            return BindProblem::PortReserved;
        case WSAEADDRNOTAVAIL:
            return BindProblem::AddressNotHere;
        case WSAEAFNOSUPPORT:
            return BindProblem::NoIPv6;
        default:
            return BindProblem::Other;
    }
}
