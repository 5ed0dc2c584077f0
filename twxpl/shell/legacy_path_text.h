// The text of a legacy path X-Plane gave (not HFS: see host_paths.h) in UTF-8, one file per system.
// Any thread.
#pragma once

#include <string>

std::string LegacyPathToUtf8(const std::string& path);
