// Stopping CivetWeb waits for its accept loop, which looks at the stop flag only between polls
// of up to two seconds. A connection to each listening port ends that poll at once.
#pragma once

#include <civetweb.h>

#include <functional>

// Main thread. Runs stop (which must end the library's threads) while a helper thread keeps
// connecting to the context's ports on 127.0.0.1 until stop has returned.
void StopWithWakeups(mg_context* ctx, const std::function<void()>& stop);
