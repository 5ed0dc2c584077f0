/*
 * Asks gethostname for the name; a failure gives an empty text.
 */
#include <unistd.h>

#include "support/host_name.h"

std::string ThisComputersHostName() {
    char name[256] = "";
    // Passing one less than the buffer keeps its zeroed last byte as a terminator even when the
    // name is cut.
    if (gethostname(name, sizeof name - 1) != 0) {
        return "";
    }
    return name;
}
