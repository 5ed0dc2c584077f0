/*
 * Keeps the journal of data writes and the one write observer under a single mutex. AppendJournal
 * adds entries in the order writes arrive, and NotifyWrite passes each one to the observer set by
 * OnWrite. Journal() returns a copy for readers. ClearJournal() empties the list but keeps the
 * observer. Text() formats an entry's value for display.
 */
#include "xplm/journal.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "xplm/number_text.h"

namespace {

std::mutex journal_mutex;  // guards the two below; taken after DatarefMutex(), never before
std::vector<xphost::JournalEntry> journal;
std::function<void(const xphost::JournalEntry&)> write_observer;

}  // namespace

namespace xphost::internal {

void AppendJournal(const JournalEntry& entry) {
    std::lock_guard<std::mutex> lock(journal_mutex);
    journal.push_back(entry);
}

void NotifyWrite(const JournalEntry& entry) {
    // The observer is copied under the lock and called after it is released, so an observer that
    // calls Journal(), ClearJournal() or OnWrite() does not deadlock on the mutex.
    std::function<void(const JournalEntry&)> observer;
    {
        std::lock_guard<std::mutex> lock(journal_mutex);
        observer = write_observer;
    }
    if (observer) {
        observer(entry);
    }
}

}  // namespace xphost::internal

namespace xphost {

// A float entry is narrowed to float and printed by FloatText; any other entry is cast to int and
// printed in decimal.
std::string JournalEntry::Text() const {
    if (is_float) {
        return internal::FloatText(static_cast<float>(value));
    }
    return std::to_string(static_cast<int>(value));
}

std::vector<JournalEntry> Journal() {
    std::lock_guard<std::mutex> lock(journal_mutex);
    // The caller gets a copy, so it can read the entries without holding the lock while more
    // writes arrive.
    return journal;
}

void ClearJournal() {
    std::lock_guard<std::mutex> lock(journal_mutex);
    journal.clear();
}

void OnWrite(std::function<void(const JournalEntry& entry)> observer) {
    std::lock_guard<std::mutex> lock(journal_mutex);
    write_observer = std::move(observer);
}

}  // namespace xphost
