// The SDK's data calls. Like X-Plane, the host takes whatever handle it gets: a null handle or one
// it did not hand out reads as 0 and takes no write.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "XPLMDataAccess.h"
#include "xplm/autopilot_links.h"
#include "xplm/dataref_table.h"
#include "xplm/journal.h"
#include "xplm/main_thread_check.h"

namespace {

using xphost::DataType;
using xphost::JournalEntry;
using xphost::internal::Access;
using xphost::internal::CheckMainThread;
using xphost::internal::Dataref;
using xphost::internal::DatarefFromHandle;
using xphost::internal::DatarefMutex;

// The dataref behind the handle if it has the type, else null. Called with DatarefMutex() held.
Dataref* Typed(XPLMDataRef handle, DataType type) {
    Dataref* dataref = DatarefFromHandle(handle);
    return dataref != nullptr && dataref->type == type ? dataref : nullptr;
}

// A null buffer asks for the size; otherwise at most `max` elements from `offset`, clipped to
// the array's end. Called with DatarefMutex() held.
template <typename T>
int CopyOut(const std::vector<T>& from, T* out, int offset, int max) {
    const int size = static_cast<int>(from.size());
    if (out == nullptr) {
        return size;
    }
    if (offset < 0 || offset >= size || max <= 0) {
        return 0;
    }
    const int count = std::min(max, size - offset);
    std::memcpy(out, from.data() + offset, static_cast<std::size_t>(count) * sizeof(T));
    return count;
}

// Stores the value of a plugin write through `store`, lets the simulated aircraft react, and
// journals it; a write to a read-only or differently typed dataref does nothing.
template <typename Store>
void Write(XPLMDataRef handle, DataType type, double value, Store store) {
    std::optional<JournalEntry> entry;
    {
        std::lock_guard<std::mutex> lock(DatarefMutex());
        Dataref* dataref = Typed(handle, type);
        if (dataref == nullptr || dataref->access != Access::Writable) {
            return;
        }
        store(*dataref);
        xphost::internal::ApplyAutopilotLinks(*dataref);
        entry = JournalEntry{dataref->path, type == DataType::Float, value};
        xphost::internal::AppendJournal(*entry);
    }
    xphost::internal::NotifyWrite(*entry);
}

}  // namespace

XPLMDataRef XPLMFindDataRef(const char* inDataRefName) {
    CheckMainThread("XPLMFindDataRef");
    if (inDataRefName == nullptr) {
        return nullptr;
    }
    return xphost::internal::FindDataref(inDataRefName);
}

int XPLMGetDatai(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDatai");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::Int);
    return dataref == nullptr ? 0 : dataref->int_value;
}

float XPLMGetDataf(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDataf");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::Float);
    return dataref == nullptr ? 0.0f : dataref->float_value;
}

double XPLMGetDatad(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDatad");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::Double);
    return dataref == nullptr ? 0.0 : dataref->double_value;
}

void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    CheckMainThread("XPLMSetDatai");
    Write(inDataRef, DataType::Int, inValue,
          [inValue](Dataref& dataref) { dataref.int_value = inValue; });
}

void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    CheckMainThread("XPLMSetDataf");
    Write(inDataRef, DataType::Float, inValue,
          [inValue](Dataref& dataref) { dataref.float_value = inValue; });
}

int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    CheckMainThread("XPLMGetDatavi");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::IntArray);
    return dataref == nullptr ? 0 : CopyOut(dataref->ints, outValues, inOffset, inMax);
}

int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    CheckMainThread("XPLMGetDatavf");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::FloatArray);
    return dataref == nullptr ? 0 : CopyOut(dataref->floats, outValues, inOffset, inMax);
}

int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    CheckMainThread("XPLMGetDatab");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed(inDataRef, DataType::Bytes);
    return dataref == nullptr ? 0
                              : CopyOut(dataref->bytes, static_cast<unsigned char*>(outValue),
                                        inOffset, inMaxBytes);
}
