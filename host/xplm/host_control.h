// The stand-in host's control API: what tests and twxpl-sim use to drive the simulated X-Plane
// behind the SDK calls. None of this is visible to the plugin, which only sees the SDK headers.
//
// Threads: everything here is meant for the host's main thread (the thread that called Reset()
// last), except ViolationCount(), Violations(), Journal() and LogTexts(), which any thread may
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xphost {

// Fresh host: every dataref back to its starting value, no menus, no flight loops, empty log,
// speech, journal and violation lists, the system's directory separator. The calling thread becomes
// the host's main thread. The observers and the plugin path stay as they are.
void Reset();

// Makes the calling thread the host's main thread without resetting anything. Until Reset() or
// AdoptMainThread() has been called, no thread is the main thread.
void AdoptMainThread();

// SDK calls made from a thread other than the main thread, each reported with the function's
// name ("XPLMGetDatai called off the main thread").
int ViolationCount();
std::vector<std::string> Violations();

enum class DataType { Int, Float, Double, FloatArray, Bytes };

// Whether the host knows the path, and its type.
bool HasDataref(const std::string& path);
DataType TypeOf(const std::string& path);
std::vector<std::string> DatarefPaths();

// Typed access by path; the host's own access, never journaled, never checked for the thread.
// A wrong path or type throws std::invalid_argument.
void SetInt(const std::string& path, int value);
void SetFloat(const std::string& path, float value);
void SetDouble(const std::string& path, double value);
void SetFloatArray(const std::string& path, const std::vector<float>& values);  // from element 0
void SetBytes(const std::string& path, const std::string& bytes);  // from byte 0, rest zeroed
int GetInt(const std::string& path);
float GetFloat(const std::string& path);
double GetDouble(const std::string& path);
std::vector<float> GetFloatArray(const std::string& path);  // the whole array
std::string GetBytes(const std::string& path);              // the whole buffer, NULs included

// Text form, as twxpl-sim's datarefs file and console use it: a number; comma-separated numbers
// for an array; the text itself for a byte dataref. SetFromText returns false (and changes
// nothing) for an unknown path or a value that does not parse for the dataref's type. An array
// takes its numbers from element 0 on and keeps the rest; a byte text, empty or not, must leave
// room for its terminating NUL.
bool SetFromText(const std::string& path, const std::string& value);
std::string GetAsText(const std::string& path);  // arrays comma-separated, bytes up to first NUL

// Every write the plugin made through XPLMSetDatai / XPLMSetDataf, in order.
struct JournalEntry {
    std::string path;
    bool is_float = false;
    double value = 0;          // the int, or the float widened exactly
    std::string Text() const;  // "%d" for ints, shortest round-trip text for floats
};
std::vector<JournalEntry> Journal();
void ClearJournal();

// Log texts in the order XPLMDebugString received them, one entry per call, and their
// concatenation.
std::vector<std::string> LogTexts();
std::string LogText();
void ClearLog();
std::vector<std::string> Spoken();

// Observers for twxpl-sim's output; called on the thread of the SDK call. Empty to remove.
void OnLog(std::function<void(const std::string& text)> observer);
void OnSpeak(std::function<void(const std::string& text)> observer);
void OnWrite(std::function<void(const JournalEntry& entry)> observer);
void OnViolation(std::function<void(const std::string& message)> observer);

// The plugin file the host says it loaded (XPLMGetPluginInfo's file path), and the directory
// separator it reports (by default the system's: "/", "\\" on Windows; ":" exercises old colon
// paths).
void SetPluginPath(const std::string& path);
void SetDirectorySeparator(const std::string& separator);

// The versions XPLMGetVersions reports.
constexpr int kXPlaneVersion = 12100;
constexpr int kXPLMVersion = 410;

// Menus: the visible texts of the items of the Plugins menu, or of the submenu under one of its
// items; ChooseMenuItem({"Tarnwing Server", "Start server"}) calls that submenu's handler with the
// item's reference, as X-Plane does when the user clicks it. False when no such item exists.
std::vector<std::string> MenuItems(const std::vector<std::string>& path);
bool ChooseMenuItem(const std::vector<std::string>& path);

// Flight loops: runs one frame of elapsed_seconds, calling every registered flight loop whose
// interval has come due (negative intervals count frames, positive ones seconds, 0 is inactive)
// and taking the interval each returns.
void RunFrame(float elapsed_seconds = 1.0f / 60.0f);
int FlightLoopCount();

}  // namespace xphost
