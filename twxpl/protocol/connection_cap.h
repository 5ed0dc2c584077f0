// The connections each client address holds at once, so that no one client can take the HTTP
// library's workers from the apps. Any thread: the listening thread admits, the thread that
// closes a connection releases it; the lock is held for one lookup.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

class ConnectionCap {
  public:
    // An app opens one connection per request and the server closes it after the reply, so a
    // tablet holds one or two at once; the rest is room for two apps on one tablet and for
    // connections that are being closed.
    static constexpr int kPerAddress = 8;

    // A new connection from `address`: true when it may be served, and then it counts until
    // Release; false when the address already holds kPerAddress. Throws std::bad_alloc.
    bool Admit(const std::string& address);

    // A connection Admit let in has been closed.
    void Release(const std::string& address) noexcept;

  private:
    std::mutex mutex_;                           // guards held_
    std::unordered_map<std::string, int> held_;  // only addresses that hold a connection
};
