// The system's side of loading a plugin file: dlopen on Linux and macOS, LoadLibrary on Windows,
// as X-Plane loads plugins there. Failures come back with the system's own reason. Main thread
// only.
#pragma once

#include <string>

namespace sim {

// <folder of this executable>/plugins/Tarnwing/64/<system>.xpl, where the build lays the plugin
// out (lin.xpl, win.xpl).
std::string PluginBesideExecutable();

// `path` made absolute, written as the system writes paths, in UTF-8 like every path here; empty,
// with `reason` set, when it cannot be.
std::string AbsolutePath(const std::string& path, std::string& reason);

// The loaded library, or null with `reason` set. Every SDK symbol the file needs is resolved now.
void* OpenLibrary(const std::string& path, std::string& reason);

// The address of an exported function, or null when the library has none of that name.
void* FindSymbol(void* library, const char* name);

void CloseLibrary(void* library);

// Whether the file at `path` is loaded in the process: after CloseLibrary, whether the system
// kept it (glibc keeps a library marked NODELETE).
bool LibraryLoaded(const std::string& path);

}  // namespace sim
