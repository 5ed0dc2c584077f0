/*
 * Counts connections per address in one map under one lock; an entry is removed once its count
 * falls to zero.
 */
#include "protocol/connection_cap.h"

bool ConnectionCap::Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    // operator[] inserts a zero count for a new address, which is where std::bad_alloc can come
    // from.
    int& held = held_[address];
    if (held >= kPerAddress) {
        return false;
    }
    ++held;
    return true;
}

void ConnectionCap::Release(const std::string& address) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = held_.find(address);
    if (entry != held_.end() && --entry->second <= 0) {
        held_.erase(entry);
    }
}
