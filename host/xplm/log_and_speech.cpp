// The simulator's log (Log.txt) and its spoken announcements, kept as lists for tests and
// twxpl-sim.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "XPLMUtilities.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"

namespace {

using Observer = std::function<void(const std::string&)>;

std::mutex texts_mutex;  // guards everything below; never held while an observer runs
std::vector<std::string> log_texts;
std::vector<std::string> spoken_texts;
Observer log_observer;
Observer speech_observer;

// A null text is ignored: nothing is stored and no observer is called. The text is stored before
// the observer sees it. The observer is copied under the lock and run after the lock is released,
// so it can call LogTexts(), Spoken() or OnLog() without deadlocking.
void Keep(const char* text, std::vector<std::string>& texts, const Observer& observer) {
    if (text == nullptr) {
        return;
    }
    Observer notify;
    {
        std::lock_guard<std::mutex> lock(texts_mutex);
        texts.emplace_back(text);
        notify = observer;
    }
    if (notify) {
        notify(text);
    }
}

}  // namespace

void XPLMDebugString(const char* inString) {
    // A call off the main thread is reported, and its text is still kept.
    xphost::internal::CheckMainThread("XPLMDebugString");
    Keep(inString, log_texts, log_observer);
}

void XPLMSpeakString(const char* inString) {
    xphost::internal::CheckMainThread("XPLMSpeakString");
    Keep(inString, spoken_texts, speech_observer);
}

namespace xphost {

std::vector<std::string> LogTexts() {
    std::lock_guard<std::mutex> lock(texts_mutex);
    return log_texts;
}

// Joins the texts with no separator. For example, "a\n" and "b" give "a\nb", so callers must
// supply their own line ends.
std::string LogText() {
    std::lock_guard<std::mutex> lock(texts_mutex);
    std::string all;
    for (const std::string& text : log_texts) {
        all += text;
    }
    return all;
}

// Only the log is cleared. Spoken texts and both observers stay.
void ClearLog() {
    std::lock_guard<std::mutex> lock(texts_mutex);
    log_texts.clear();
}

std::vector<std::string> Spoken() {
    std::lock_guard<std::mutex> lock(texts_mutex);
    return spoken_texts;
}

void OnLog(std::function<void(const std::string& text)> observer) {
    std::lock_guard<std::mutex> lock(texts_mutex);
    log_observer = std::move(observer);
}

void OnSpeak(std::function<void(const std::string& text)> observer) {
    std::lock_guard<std::mutex> lock(texts_mutex);
    speech_observer = std::move(observer);
}

namespace internal {

// Both lists are emptied, but the observers set by OnLog and OnSpeak remain in place.
void ResetLogAndSpeech() {
    std::lock_guard<std::mutex> lock(texts_mutex);
    log_texts.clear();
    spoken_texts.clear();
}

}  // namespace internal

}  // namespace xphost
