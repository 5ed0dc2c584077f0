/*
 * Puts standard output and error in binary mode, newlines untranslated.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "output.h"

namespace sim {

void MakeOutputBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace sim
