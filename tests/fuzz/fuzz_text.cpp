// The text utilities on arbitrary bytes: conversions either give a value or a ConversionError,
// splitting keeps every byte, and a log line never overflows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/log.h"
#include "support/main_thread.h"
#include "support/text.h"
#include "xplm/host_control.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xphost::Reset();
    MarkMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        str2int(text);
    } catch (const ConversionError&) {
    }
    try {
        str2float(text);
    } catch (const ConversionError&) {
    }
    const std::string delimiter = size > 0 ? text.substr(0, 1 + data[0] % 3) : ",";
    const std::vector<std::string> pieces = split(text, delimiter);
    std::size_t kept = 0;
    for (const std::string& piece : pieces) {
        kept += piece.size();
    }
    if (!text.empty() && kept + (pieces.size() - 1) * delimiter.size() != text.size()) {
        std::abort();
    }
    split(text, "");
    if (ssprintf("%s", text.c_str()) != text.substr(0, text.find('\0'))) {
        std::abort();
    }
    Log("TW: %s\n", text.c_str());
    xphost::ClearLog();
    return 0;
}
