// The HTML page a browser gets for a request without a query: proof that the server runs.
#pragma once

#include <string>

std::string TestPage(int x_version);
