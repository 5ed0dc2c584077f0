// Whether this test program runs under Wine: Windows' threads, handles and timers then go through
// Wine's own server, so what a test times or counts of the process says nothing about Windows.
// Any thread.
#pragma once

bool UnderWine();
