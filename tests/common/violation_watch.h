// Collects every SDK call the stand-in host sees off its main thread, in any test; the shared test
// main fails the run when any was seen. Tests that provoke such calls on purpose stop watching
// (xphost::OnViolation({})) and call WatchViolations() again when they are done.
#pragma once

void WatchViolations();
