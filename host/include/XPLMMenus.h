// Stand-in declarations: the simulator's menus. Items are addressed by their index in their menu,
// counting from 0; a separator takes an index as an item does.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

// The mark to the left of an item: none, an unlit one, or a lit one.
enum {
    xplm_Menu_NoCheck = 0,
    xplm_Menu_Unchecked = 1,
    xplm_Menu_Checked = 2,
};
typedef int XPLMMenuCheck;

typedef void* XPLMMenuID;

// Called with the menu's and the chosen item's references.
typedef void (*XPLMMenuHandler_f)(void* inMenuRef, void* inItemRef);

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void);

// Null on failure.
XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef);

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID);

// Removes every item of the menu, so that it can be built again.
XPLM_API void XPLMClearAllMenuItems(XPLMMenuID inMenuID);

// The new item's index among this plugin's items of that menu; negative on failure. The item
// starts enabled, without a mark.
XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                                int inDeprecatedAndIgnored);

XPLM_API void XPLMAppendMenuSeparator(XPLMMenuID inMenu);

XPLM_API void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName,
                                  int inDeprecatedAndIgnored);

XPLM_API void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck);

// Writes the item's mark into *outCheck.
XPLM_API void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck);

// A disabled item is shown greyed, and choosing it does nothing.
XPLM_API void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled);

#if defined(XPLM210)
// The items below the removed one move up one index.
XPLM_API void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex);
#endif

#ifdef __cplusplus
}
#endif
