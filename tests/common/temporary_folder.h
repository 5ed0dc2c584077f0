// A new, empty folder of a test's own in the system's temporary folder. Any thread.
#pragma once

#include <filesystem>
#include <string>

// "<temporary folder>/<prefix>-<random letters>"; throws std::runtime_error when none can be made.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);
