// A path as X-Plane writes it for a plugin, in each form on each system (see host_control.h).
// Any thread.
#pragma once

#include <string>

#include "xplm/host_control.h"

namespace xphost::internal {

// `path` is written as `system` writes it, in UTF-8.
std::string NativeForm(const std::string& path, PathSystem system);
std::string LegacyForm(const std::string& path, PathSystem system);

// Main thread: `path` in the form the plugin's paths have now.
std::string PathForPlugin(const std::string& path);

// The boot volume's name, as an HFS path starts with it.
constexpr char kBootVolume[] = "Macintosh HD";

}  // namespace xphost::internal
