// The stand-in host's datarefs: created once, so that a pointer to an entry is the stable
// XPLMDataRef handle the plugin keeps; Reset() only puts the values back.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "xplm/dataref.h"

namespace xphost::internal {

// Guards every dataref's value. Lock order: this mutex before the journal's and the mismatch
// record's. Never held while plugin code or an observer runs.
std::mutex& DatarefMutex();

// Any thread, no lock needed: the entries, their paths, types and access never change.
// Null for a path the host does not know.
Dataref* FindDataref(const std::string& path);
// Null unless the handle is one of the table's entries.
Dataref* DatarefFromHandle(const void* handle);
const std::vector<Dataref>& AllDatarefs();

// Like FindDataref, but a path the host does not know, or one of another type, throws
// std::invalid_argument naming the path.
Dataref& RequireDataref(const std::string& path);
Dataref& RequireDataref(const std::string& path, DataType type);

// Main thread: every value back to its starting value.
void ResetDatarefs();

}  // namespace xphost::internal
