// This computer's own name on the network. Any thread.
#pragma once

#include <string>

// The name the system gives itself ("pilot-pc", "pilot-pc.example.net", "Pilots-Mac.local"):
// on Windows the fully qualified DNS name. Empty when the system does not say.
std::string ThisComputersHostName();
