#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// No thread: allocations succeed.
std::atomic<std::thread::id> failing_thread{};

}  // namespace

void FailAllocationsOnThisThread() {
    failing_thread = std::this_thread::get_id();
}

void AllowAllocations() {
    failing_thread = std::thread::id();
}

// The program's own operator new and delete, over malloc and free; the runtime's other forms
// (nothrow, arrays) are built on these.
void* operator new(std::size_t size) {
    if (failing_thread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
