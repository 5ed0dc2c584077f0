// The journal of the plugin's writes, filled by the XPLMSetData functions.
#pragma once

#include "xplm/host_control.h"

namespace xphost::internal {

// Any thread, called with DatarefMutex() held so that the journal keeps the order of the writes.
void AppendJournal(const JournalEntry& entry);

// Any thread, called with no lock held: hands the entry to the OnWrite observer, if any.
void NotifyWrite(const JournalEntry& entry);

}  // namespace xphost::internal
