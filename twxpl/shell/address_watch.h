// The address lines of a running server, looked up again every few seconds on a thread of its
// own, so that they follow the network (Wi-Fi connecting, a cable pulled) without the simulator's
// main thread asking the system or waiting for the thread. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/server_port.h"

class AddressWatch {
  public:
    AddressWatch();
    ~AddressWatch();
    AddressWatch(const AddressWatch&) = delete;
    AddressWatch& operator=(const AddressWatch&) = delete;

    // Watches for a server listening on these sockets (their ports the ones it got), whose
    // lines are `lines` now. A watch still running is stopped first.
    void Start(std::vector<ListeningEntry> listening, std::vector<std::string> lines);

    // Wakes the thread to end; does not wait for it.
    void Stop();

    // The lines, when the thread found them changed since the last call.
    std::optional<std::vector<std::string>> TakeChanged();

    // Joins the threads of stopped watches that have ended, which takes no time; with
    // `wait_for_all`, also those still ending (before the plugin is unloaded).
    void Reap(bool wait_for_all);

  private:
    struct Watch;
    static void Run(Watch& watch);

    std::unique_ptr<Watch> current_;
    std::vector<std::unique_ptr<Watch>> ending_;
};
