/* Compiled into lin.xpl when Zig builds it. The destructors of a shared object's static objects
 * are registered with __cxa_atexit under the object's __dso_handle. GCC's start files run them
 * when the object is unloaded (crtbeginS.o calls __cxa_finalize from .fini_array); Zig's do not,
 * so glibc would run them at the process's exit, after X-Plane has unloaded the plugin and its code
 * is gone: the simulator would crash on quitting. This does what crtbeginS.o does. */
extern char __dso_handle;
extern void __cxa_finalize(void* dso_handle);

__attribute__((destructor)) static void twxpl_finalize_at_unload(void) {
    __cxa_finalize(&__dso_handle);
}
