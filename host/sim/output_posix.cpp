#include "output.h"

namespace sim {

// Standard output is binary on these systems.
void MakeOutputBinary() {}

}  // namespace sim
