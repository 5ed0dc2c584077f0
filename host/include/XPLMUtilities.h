// Stand-in declarations: log, speech, versions, paths and commands.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int XPLMHostApplicationID;

// Appends the text to the simulator's log file.
XPLM_API void XPLMDebugString(const char* inString);

// Shows the text on screen and speaks it; returns at once.
XPLM_API void XPLMSpeakString(const char* inString);

// Any of the outputs may be null.
XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion,
                              XPLMHostApplicationID* outHostID);

// Cuts the path in place at its last directory separator, leaving the folder, and returns a
// pointer to the file-name part.
XPLM_API char* XPLMExtractFileAndPath(char* inFullPath);

// A one-character text.
XPLM_API const char* XPLMGetDirectorySeparator(void);

#if defined(XPLM200)
typedef void* XPLMCommandRef;

// Null when the host has no command of that name.
XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName);

// Runs the command once: its button pressed and released at once.
XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand);
#endif

#ifdef __cplusplus
}
#endif
