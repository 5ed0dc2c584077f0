// The --datarefs file: starting values for the host, one "path=value" a line, applied before the
// plugin starts. Main thread only.
#pragma once

#include <stdexcept>
#include <string>

namespace sim {

// Names the file and, for a bad line, its number: "FILE:7: unknown dataref sim/foo".
class DatarefsFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Blank lines and lines starting with "#" are skipped. Values set by lines before a bad one stay
// set; the caller exits anyway.
void ApplyDatarefsFile(const std::string& path);

}  // namespace sim
