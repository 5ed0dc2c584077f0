// The test program's operator new can be made to fail, as it does when memory runs out: for tests
// of what the plugin does when an allocation it cannot avoid throws std::bad_alloc.
#pragma once

// Every allocation through operator new on the calling thread throws std::bad_alloc from now on,
// until AllowAllocations(). Any thread; one thread at a time.
void FailAllocationsOnThisThread();
void AllowAllocations();
