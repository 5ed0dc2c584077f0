// The SDK's data calls. Like X-Plane, the host takes whatever handle it gets: a null handle, one
// it did not hand out or one of another type than the accessor's reads as 0 and takes no write,
// and a read-only dataref takes no write either. Type mismatches and unknown names are recorded,
// refused writes journaled as such.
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
#include "xplm/mismatches.h"

namespace {

using xphost::DataType;
using xphost::JournalEntry;
using xphost::internal::Access;
using xphost::internal::CheckMainThread;
using xphost::internal::Dataref;
using xphost::internal::DatarefFromHandle;
using xphost::internal::DatarefMutex;

// The dataref behind the handle if it has the type, else null; one of another type is recorded
// against `function`. Called with DatarefMutex() held.
Dataref* Typed(const char* function, XPLMDataRef handle, DataType type) {
    Dataref* dataref = DatarefFromHandle(handle);
    if (dataref == nullptr) {
        return nullptr;
    }
    if (dataref->type != type) {
        xphost::internal::RecordTypeMismatch(function, *dataref);
        return nullptr;
    }
    return dataref;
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

// Stores the value of a plugin write through `store` and lets the simulated aircraft react; a
// write to a read-only dataref is refused, as X-Plane ignores it. Either way the write is
// journaled. A write of another type than the dataref's is only recorded as a mismatch.
template <typename Store>
void Write(const char* function, XPLMDataRef handle, DataType type, double value, Store store) {
    std::optional<JournalEntry> entry;
    {
        std::lock_guard<std::mutex> lock(DatarefMutex());
        Dataref* dataref = Typed(function, handle, type);
        if (dataref == nullptr) {
            return;
        }
        const bool refused = dataref->access != Access::Writable;
        if (!refused) {
            store(*dataref);
            xphost::internal::ApplyAutopilotLinks(*dataref);
        }
        entry = JournalEntry{dataref->path, type == DataType::Float, value, refused};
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
    Dataref* dataref = xphost::internal::FindDataref(inDataRefName);
    if (dataref == nullptr) {
        xphost::internal::RecordUnknownName("XPLMFindDataRef", inDataRefName);
    }
    return dataref;
}

int XPLMGetDatai(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDatai");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDatai", inDataRef, DataType::Int);
    return dataref == nullptr ? 0 : dataref->int_value;
}

float XPLMGetDataf(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDataf");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDataf", inDataRef, DataType::Float);
    return dataref == nullptr ? 0.0f : dataref->float_value;
}

double XPLMGetDatad(XPLMDataRef inDataRef) {
    CheckMainThread("XPLMGetDatad");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDatad", inDataRef, DataType::Double);
    return dataref == nullptr ? 0.0 : dataref->double_value;
}

void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    CheckMainThread("XPLMSetDatai");
    Write("XPLMSetDatai", inDataRef, DataType::Int, inValue,
          [inValue](Dataref& dataref) { dataref.int_value = inValue; });
}

void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    CheckMainThread("XPLMSetDataf");
    Write("XPLMSetDataf", inDataRef, DataType::Float, inValue,
          [inValue](Dataref& dataref) { dataref.float_value = inValue; });
}

int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    CheckMainThread("XPLMGetDatavi");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDatavi", inDataRef, DataType::IntArray);
    return dataref == nullptr ? 0 : CopyOut(dataref->ints, outValues, inOffset, inMax);
}

int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    CheckMainThread("XPLMGetDatavf");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDatavf", inDataRef, DataType::FloatArray);
    return dataref == nullptr ? 0 : CopyOut(dataref->floats, outValues, inOffset, inMax);
}

int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    CheckMainThread("XPLMGetDatab");
    std::lock_guard<std::mutex> lock(DatarefMutex());
    const Dataref* dataref = Typed("XPLMGetDatab", inDataRef, DataType::Bytes);
    return dataref == nullptr ? 0
                              : CopyOut(dataref->bytes, static_cast<unsigned char*>(outValue),
                                        inOffset, inMaxBytes);
}
