#include <windows.h>

#include "under_wine.h"

// Wine's ntdll has a function Windows' has not.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
