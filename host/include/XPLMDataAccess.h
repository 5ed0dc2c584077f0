// Stand-in declarations: reading and writing simulator data through dataref handles.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* XPLMDataRef;

// Null when the host knows no dataref of that name.
XPLM_API XPLMDataRef XPLMFindDataRef(const char* inDataRefName);

// Scalar reads give 0 for a null handle or a type mismatch.
XPLM_API int XPLMGetDatai(XPLMDataRef inDataRef);
XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef);
XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef);

// Scalar writes do nothing for a null handle or a read-only dataref.
XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue);
XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue);

// Array reads: a null buffer asks for the array's size; otherwise at most inMax elements from
// inOffset are copied and their count returned. A null handle or a type mismatch gives 0 and
// leaves the buffer alone.
XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax);
XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax);
XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes);

#ifdef __cplusplus
}
#endif
