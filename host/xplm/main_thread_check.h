// The host's check that every SDK call comes from its main thread.
#pragma once

namespace xphost::internal {

// Any thread: first thing in every SDK function. From another thread than the host's main thread
// the call is counted and reported as "<function> called off the main thread"; the caller still
// does its work afterwards, so that tests can see what the call did.
void CheckMainThread(const char* function);

// Main thread: forgets every violation seen so far.
void ClearViolations();

}  // namespace xphost::internal
