/*
 * Reports each address as new once, until 256 are kept; after that, none.
 */
#include "protocol/addresses_seen.h"

bool AddressesSeen::FirstTime(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size() < kRemembered && seen_.insert(address).second;
}
