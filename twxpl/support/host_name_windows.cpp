/*
 * Reads the fully qualified DNS name as UTF-16 and converts it to UTF-8; a failure gives an empty
 * text.
 */
#include <windows.h>

#include <string>

#include "support/host_name.h"
#include "support/utf16.h"

std::string ThisComputersHostName() {
    wchar_t name[256];
    DWORD size = sizeof name / sizeof name[0];
    if (!GetComputerNameExW(ComputerNameDnsFullyQualified, name, &size)) {
        return "";
    }
    // On success size holds the name's length without the terminator, so the string takes the name
    // exactly.
    return Utf16ToUtf8(std::u16string(name, name + size));
}
