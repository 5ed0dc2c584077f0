// The paths X-Plane gives the plugin, made into paths its file functions open (UTF-8; see
// file_access.h). X-Plane gives them in one of two forms: native, UTF-8 with "/" on every system,
// once the plugin has asked for it; or legacy, its default and all X-Plane 9 has: "\" in the
// application's code page on Windows, HFS with ":" in MacRoman on macOS, "/" in UTF-8 on Linux.
// Main thread only: these ask the simulator.
#pragma once

#include <string>

// Asks for native paths where X-Plane has them. XPluginStart does, before any path is made.
void UseNativePaths();

// The separator to put between parts of a path the plugin opens itself.
std::string getDirSeparator();

// A path as X-Plane gave it, as one the file functions can open: an HFS path ("Disk:sim:plugins",
// MacRoman) becomes the POSIX path it names ("/Volumes/Disk/sim/plugins", UTF-8); a legacy
// Windows path is converted from the code page; a native path stays as it is.
std::string carbonPathToPosixPath(const std::string& path);

// Any thread. The path of the file `name` in the folder that holds `folder`, by the path's text,
// so that a pilot can find it: "/x/Tarnwing/64" and "twxpl.ini" give "/x/Tarnwing/twxpl.ini".
// Where the text names no folder above (no `separator` in it, or a last part "", "." or ".."),
// ".." stands for it: "64/../twxpl.ini".
std::string FileInFolderAbove(const std::string& folder, const std::string& separator,
                              const std::string& name);
