// Stand-in declarations of the X-Plane SDK's basic definitions, written for twxpl from the SDK's
// documented conventions. The plugin compiles against these or against the real SDK unchanged.
#pragma once

#if !defined(APL) || !defined(IBM) || !defined(LIN)
#error "Define APL, IBM and LIN, exactly one of them 1 (Linux: -DAPL=0 -DIBM=0 -DLIN=1)"
#endif

// XPLM is defined (to 1) only where the SDK's own library is built: on Windows that library
// exports the functions every plugin imports.
#if IBM && defined(XPLM) && XPLM
#define XPLM_API __declspec(dllexport)
#elif IBM
#define XPLM_API __declspec(dllimport)
#else
#define XPLM_API
#endif

#if IBM
#define PLUGIN_API_EXPORT __declspec(dllexport)
#else
#define PLUGIN_API_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define PLUGIN_API extern "C" PLUGIN_API_EXPORT
#else
#define PLUGIN_API PLUGIN_API_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int XPLMPluginID;

#ifdef __cplusplus
}
#endif
