/*
 * Holds the host's single dataref table, built on first use from StartingDatarefs. It keeps a copy
 * of the starting values, the current entries, a path index and the mutex guarding the values. The
 * index and the handles point into current, which is never resized, so they stay valid for the
 * whole process. ResetDatarefs copies starting values back element by element rather than
 * replacing the vector.
 */
#include "xplm/dataref_table.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "xplm/dataref_catalog.h"

namespace xphost::internal {

namespace {

struct Table {
    Table() : starting(StartingDatarefs()), current(starting) {
        for (Dataref& dataref : current) {
            by_path.emplace(dataref.path, &dataref);
        }
    }

    const std::vector<Dataref> starting;
    std::vector<Dataref> current;  // never resized: its elements are the handles
    std::unordered_map<std::string, Dataref*> by_path;
    std::mutex mutex;
};

Table& TheTable() {
    // A function-local static, so the table is built once, on first use, and that construction is
    // thread-safe in C++11 and later.
    static Table table;
    return table;
}

}  // namespace

std::mutex& DatarefMutex() {
    return TheTable().mutex;
}

Dataref* FindDataref(const std::string& path) {
    Table& table = TheTable();
    const auto found = table.by_path.find(path);
    return found == table.by_path.end() ? nullptr : found->second;
}

Dataref* DatarefFromHandle(const void* handle) {
    std::vector<Dataref>& entries = TheTable().current;
    const auto first = reinterpret_cast<std::uintptr_t>(entries.data());
    const auto address = reinterpret_cast<std::uintptr_t>(handle);
    if (address < first) {
        return nullptr;
    }
    const std::size_t offset = address - first;
    // Only an exact entry address passes. Two entries past data() gives an offset of
    // 2*sizeof(Dataref) and index 2; an address inside an entry, or past the end, gives null.
    if (offset % sizeof(Dataref) != 0 || offset / sizeof(Dataref) >= entries.size()) {
        return nullptr;
    }
    return &entries[offset / sizeof(Dataref)];
}

const std::vector<Dataref>& AllDatarefs() {
    return TheTable().current;
}

Dataref& RequireDataref(const std::string& path) {
    Dataref* dataref = FindDataref(path);
    if (dataref == nullptr) {
        throw std::invalid_argument("unknown dataref " + path);
    }
    return *dataref;
}

Dataref& RequireDataref(const std::string& path, DataType type) {
    Dataref& dataref = RequireDataref(path);
    if (dataref.type != type) {
        throw std::invalid_argument("dataref " + path + " is of another type");
    }
    return dataref;
}

void ResetDatarefs() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (std::size_t i = 0; i < table.current.size(); ++i) {
        table.current[i] = table.starting[i];
    }
}

}  // namespace xphost::internal
