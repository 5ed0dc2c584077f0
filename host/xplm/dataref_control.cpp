// The host's own typed access to its datarefs: no journal, no thread check, no read-only rule.
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "xplm/dataref_table.h"
#include "xplm/host_control.h"

namespace xphost {

using internal::DatarefMutex;
using internal::RequireDataref;

namespace {

// The values from element 0 on; the elements after them keep what they held.
template <typename T>
void StoreFromFirst(const std::string& path, const std::vector<T>& values, std::vector<T>& array) {
    // The size check comes before the lock, so a list longer than the array throws with nothing
    // stored. A shorter list leaves the tail alone: two values into a 16-element array replace
    // elements 0 and 1 and keep elements 2 to 15.
    if (values.size() > array.size()) {
        throw std::invalid_argument("more values than dataref " + path + " holds");
    }
    // The lookup needs no lock, since entries never move, but the copy does, because readers of
    // the values take the same mutex.
    std::lock_guard<std::mutex> lock(DatarefMutex());
    std::copy(values.begin(), values.end(), array.begin());
}

}  // namespace

bool HasDataref(const std::string& path) {
    return internal::FindDataref(path) != nullptr;
}

DataType TypeOf(const std::string& path) {
    return RequireDataref(path).type;
}

bool IsWritable(const std::string& path) {
    return RequireDataref(path).access == internal::Access::Writable;
}

// Reads only paths, which never change, so no lock is taken; the order is the catalog's order.
std::vector<std::string> DatarefPaths() {
    std::vector<std::string> paths;
    for (const internal::Dataref& dataref : internal::AllDatarefs()) {
        paths.push_back(dataref.path);
    }
    return paths;
}

void SetInt(const std::string& path, int value) {
    // RequireDataref throws before the lock is taken, for an unknown path or a dataref of another
    // type, so a failing call stores nothing.
    internal::Dataref& dataref = RequireDataref(path, DataType::Int);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    dataref.int_value = value;
}

void SetFloat(const std::string& path, float value) {
    internal::Dataref& dataref = RequireDataref(path, DataType::Float);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    dataref.float_value = value;
}

void SetDouble(const std::string& path, double value) {
    internal::Dataref& dataref = RequireDataref(path, DataType::Double);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    dataref.double_value = value;
}

void SetIntArray(const std::string& path, const std::vector<int>& values) {
    internal::Dataref& dataref = RequireDataref(path, DataType::IntArray);
    StoreFromFirst(path, values, dataref.ints);
}

void SetFloatArray(const std::string& path, const std::vector<float>& values) {
    internal::Dataref& dataref = RequireDataref(path, DataType::FloatArray);
    StoreFromFirst(path, values, dataref.floats);
}

void SetBytes(const std::string& path, const std::string& bytes) {
    internal::Dataref& dataref = RequireDataref(path, DataType::Bytes);
    // A string exactly as long as the buffer is accepted here and leaves no zero byte, whereas
    // SetFromText needs room for one.
    if (bytes.size() > dataref.bytes.size()) {
        throw std::invalid_argument("more bytes than dataref " + path + " holds");
    }
    std::lock_guard<std::mutex> lock(DatarefMutex());
    // std::copy returns the position after the last copied byte, and fill zeroes from there to the
    // end: "BOS" into a 150-byte buffer sets bytes 0 to 2 and zeroes bytes 3 to 149.
    std::fill(std::copy(bytes.begin(), bytes.end(), dataref.bytes.begin()), dataref.bytes.end(), 0);
}

int GetInt(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::Int);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    return dataref.int_value;
}

float GetFloat(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::Float);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    return dataref.float_value;
}

double GetDouble(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::Double);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    return dataref.double_value;
}

std::vector<int> GetIntArray(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::IntArray);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    // Returns a copy made under the lock, so the caller holds a whole snapshot that later writes
    // do not change.
    return dataref.ints;
}

std::vector<float> GetFloatArray(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::FloatArray);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    return dataref.floats;
}

std::string GetBytes(const std::string& path) {
    const internal::Dataref& dataref = RequireDataref(path, DataType::Bytes);
    std::lock_guard<std::mutex> lock(DatarefMutex());
    // Returns the whole buffer, zero bytes included, unlike GetAsText, which stops at the first
    // zero.
    return std::string(dataref.bytes.begin(), dataref.bytes.end());
}

}  // namespace xphost
