/*
 * Keeps the latest request and the latest refusal under one lock, then asks a separate
 * AddressesSeen whether the address is new, after that lock is released.
 */
#include "protocol/app_requests.h"

bool AppRequests::Record(const std::string& address, Clock::time_point when) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a time no earlier than the kept one replaces it, so a request recorded late with an
        // older time leaves the newer one in place.
        if (!last_ || when >= last_->when) {
            last_ = Last{address, when};
        }
    }
    return seen_.FirstTime(address);
}

std::optional<AppRequests::Last> AppRequests::LastRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

bool AppRequests::RecordRefusal(const std::string& address) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_refused_ = address;
    }
    return refused_.FirstTime(address);
}

std::optional<std::string> AppRequests::LastRefused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_refused_;
}
