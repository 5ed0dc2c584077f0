// The stand-in host's control API: what tests and twxpl-sim use to drive the simulated X-Plane
// behind the SDK calls. None of this is visible to the plugin, which only sees the SDK headers.
//
// Threads: everything here is meant for the host's main thread (the thread that called Reset()
// last), except ViolationCount(), Violations(), Mismatches(), Journal(), CommandsRun() and
// LogTexts(), which any thread may read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xphost {

// Fresh host: every dataref back to its starting value, no menus, no flight loops, empty log,
// speech, journal, command, mismatch and violation lists, every feature off (legacy paths) and
// available, paths of the system the host runs on, the plugin's first id. The calling thread
// becomes the host's main thread. The observers and the plugin path stay as they are.
void Reset();

// Makes the calling thread the host's main thread without resetting anything. Until Reset() or
// AdoptMainThread() has been called, no thread is the main thread.
void AdoptMainThread();

// SDK calls made from a thread other than the main thread, each reported with the function's
// name ("XPLMGetDatai called off the main thread").
int ViolationCount();
std::vector<std::string> Violations();

enum class DataType { Int, Float, Double, IntArray, FloatArray, Bytes };

// The datarefs the host knows are X-Plane 12.1's, each with X-Plane's type and writability.
// TypeOf and IsWritable throw std::invalid_argument for a path the host does not know.
bool HasDataref(const std::string& path);
DataType TypeOf(const std::string& path);
bool IsWritable(const std::string& path);  // whether X-Plane lets plugins write it
std::vector<std::string> DatarefPaths();

// Typed access by path; the host's own access, never journaled, never checked for the thread.
// A wrong path or type throws std::invalid_argument.
void SetInt(const std::string& path, int value);
void SetFloat(const std::string& path, float value);
void SetDouble(const std::string& path, double value);
void SetIntArray(const std::string& path, const std::vector<int>& values);      // from element 0
void SetFloatArray(const std::string& path, const std::vector<float>& values);  // from element 0
void SetBytes(const std::string& path, const std::string& bytes);  // from byte 0, rest zeroed
int GetInt(const std::string& path);
float GetFloat(const std::string& path);
double GetDouble(const std::string& path);
std::vector<int> GetIntArray(const std::string& path);      // the whole array
std::vector<float> GetFloatArray(const std::string& path);  // the whole array
std::string GetBytes(const std::string& path);              // the whole buffer, NULs included

// Text form, as twxpl-sim's datarefs file and console use it: a number; comma-separated numbers
// for an array; the text itself for a byte dataref. SetFromText returns false (and changes
// nothing) for an unknown path or a value that does not parse for the dataref's type. An array
// takes its numbers from element 0 on and keeps the rest; a byte text, empty or not, must leave
// room for its terminating NUL.
bool SetFromText(const std::string& path, const std::string& value);
std::string GetAsText(const std::string& path);  // arrays comma-separated, bytes up to first NUL

// Every write the plugin made through XPLMSetDatai / XPLMSetDataf to a dataref of that type, in
// order; a write to a dataref that X-Plane does not let plugins write is refused (nothing stored)
// and journaled as such.
struct JournalEntry {
    std::string path;
    bool is_float = false;
    double value = 0;  // the int, or the float widened exactly
    bool refused = false;
    std::string Text() const;  // "%d" for ints, shortest round-trip text for floats
};
std::vector<JournalEntry> Journal();
void ClearJournal();

// The name of every command the plugin ran through XPLMCommandOnce, in order.
std::vector<std::string> CommandsRun();
void ClearCommandsRun();

// SDK calls that do not fit X-Plane 12's datarefs, commands and features, which X-Plane answers
// with 0, null or nothing: an accessor of another type than the dataref's ("XPLMGetDatai on
// sim/aircraft/prop/acf_en_type (int[16])") and a lookup of a name X-Plane does not have
// ("XPLMFindDataRef of unknown sim/foo", "XPLMIsFeatureEnabled of unknown XPLM_FOO"). Each
// distinct call once, in the order first seen.
std::vector<std::string> Mismatches();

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
void OnCommand(std::function<void(const std::string& name)> observer);
void OnViolation(std::function<void(const std::string& message)> observer);

// Paths. X-Plane hands a plugin its paths in one of two forms. Native, once the plugin has
// enabled "XPLM_USE_NATIVE_PATHS": UTF-8 with "/" on every system ("C:/X-Plane 12/..." on
// Windows), and "/" as the directory separator. Legacy, X-Plane's default: the system's own form,
// on Windows "\\" in the application's code page (a character the code page cannot hold is lost,
// as "?"), on macOS HFS with ":" in MacRoman ("Macintosh HD:Users:..."; a folder under /Volumes/
// is a volume of its own, and "/" in a name stands where the POSIX name has ":"), on Linux "/" in
// UTF-8. The separator and XPLMExtractFileAndPath follow the form.
enum class PathSystem { Linux, Windows, MacOS };

// The system whose paths the host gives; by default the one it runs on. Playing Windows on another
// system, the code page is Windows-1252, a Western Windows'; on Windows it is the process's own.
void SetPathSystem(PathSystem system);

// Whether this X-Plane has "XPLM_USE_NATIVE_PATHS": X-Plane 10 and later do; false plays X-Plane
// 9, which gives only legacy paths. Reset() makes it true again.
void SetNativePathsFeature(bool available);

// Whether the plugin has native paths on, as XPLMIsFeatureEnabled tells it.
bool NativePathsEnabled();

// The plugin file the host says it loaded (XPLMGetPluginInfo's file path), written as the played
// system writes it, in UTF-8: "/home/pilot/X-Plane 12/...", "C:\\X-Plane 12\\...". The plugin
// gets it in the form of its paths.
void SetPluginPath(const std::string& path);

// The plugin's unloading, as X-Plane does it after XPluginStop at a reload, whether or not the
// system really unmaps the file (macOS keeps an image that holds thread-local variables): X-Plane
// forgets everything the plugin registered, its items in the Plugins menu and every menu it made,
// its flight loops and the features it enabled, and the plugin it loads next gets another id.
// Datarefs keep their values: they are the simulator's.
void UnloadPlugin();

// The versions XPLMGetVersions reports.
constexpr int kXPlaneVersion = 12100;
constexpr int kXPLMVersion = 410;

// Menus, as the pilot sees them. A path names the items that lead from the Plugins menu to a
// submenu: {} is the Plugins menu, {"Tarnwing Server"} the submenu under that item.

// The mark to the left of an item (XPLMMenuCheck's values in order).
enum class MenuCheck { None, Unchecked, Checked };

// One item as shown. A separator shows as a line only, whatever its other fields hold.
struct MenuItemState {
    std::string text;
    bool separator = false;
    bool enabled = true;  // false: greyed
    MenuCheck check = MenuCheck::None;
};
bool operator==(const MenuItemState& left, const MenuItemState& right);

// The items of the menu at `path`, in order; nothing when there is no such menu.
std::optional<std::vector<MenuItemState>> MenuItemStates(const std::vector<std::string>& path);
// Their texts only ("" for a separator); empty when there is no such menu.
std::vector<std::string> MenuItems(const std::vector<std::string>& path);

// What choosing an item did.
enum class MenuChoice {
    Chosen,      // the menu's handler got the item's reference (an item of the Plugins menu
                 // only opens its submenu: no handler runs)
    Greyed,      // the item, or an item on the way to it, is disabled: nothing happened
    NoSuchItem,  // nothing of that text there (a separator has no text to choose it by)
};
// ChooseMenuItem({"Tarnwing Server", "Start server"}) clicks that item as the pilot does: on the
// calling thread, with no lock of the host held, so that the handler may change the menus.
MenuChoice ChooseMenuItem(const std::vector<std::string>& path);

// Flight loops: runs one frame of elapsed_seconds, calling every registered flight loop whose
// interval has come due (negative intervals count frames, positive ones seconds, 0 is inactive)
// and taking the interval each returns.
void RunFrame(float elapsed_seconds = 1.0f / 60.0f);
int FlightLoopCount();

}  // namespace xphost
