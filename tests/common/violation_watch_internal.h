// For the shared test main: what WatchViolations collected.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ViolationsSeen();
