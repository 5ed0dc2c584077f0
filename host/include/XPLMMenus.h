// Stand-in declarations: the simulator's menus.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* XPLMMenuID;

// Called with the menu's and the chosen item's references.
typedef void (*XPLMMenuHandler_f)(void* inMenuRef, void* inItemRef);

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void);

// The new item's index among this plugin's items of that menu; negative on failure.
XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                                int inDeprecatedAndIgnored);

// Null on failure.
XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef);

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID);

#ifdef __cplusplus
}
#endif
