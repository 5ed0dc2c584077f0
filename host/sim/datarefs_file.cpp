/*
 * Reads the file line by line, trims each line and skips blank lines and comments. Every other
 * line is split at its first "=", and the value is set through xphost. The first bad line throws
 * DatarefsFileError naming the file and line number.
 */
#include "datarefs_file.h"

#include <filesystem>
#include <fstream>

#include "xplm/host_control.h"

namespace sim {

namespace {

std::string Trimmed(const std::string& text) {
    // '\r' counts as a blank here, so a file with CRLF line ends reads the same as one with LF.
    const char* blanks = " \t\r";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void ApplyDatarefsFile(const std::string& path) {
    // The path is UTF-8; Windows opens it by its UTF-16 name.
    std::ifstream file(std::filesystem::u8path(path));
    if (!file) {
        throw DatarefsFileError("cannot read datarefs file " + path);
    }
    std::string raw_line;
    // number counts every line read, skipped ones included, so an error names the file's real
    // line.
    for (int number = 1; std::getline(file, raw_line); ++number) {
        const std::string line = Trimmed(raw_line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Splits at the first "=", so a value may itself contain "=": "a=b=c" sets a to "b=c", and
        // "=5" fails as an unknown dataref with an empty name.
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) {
            throw DatarefsFileError(where + "expected path=value, got '" + line + "'");
        }
        const std::string dataref = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (!xphost::HasDataref(dataref)) {
            throw DatarefsFileError(where + "unknown dataref " + dataref);
        }
        if (!xphost::SetFromText(dataref, value)) {
            throw DatarefsFileError(where + "bad value '" + value + "' for " + dataref);
        }
    }
}

}  // namespace sim
