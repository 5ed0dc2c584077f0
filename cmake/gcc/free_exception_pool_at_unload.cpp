// Compiled into the plugin file where GCC's C++ runtime is linked into it (lin.xpl built by GCC,
// win.xpl). When the file is loaded, that runtime sets memory aside for exceptions thrown once
// memory has run out (71 kB on a 64-bit system) and frees it only for memory checkers at the
// process's end, which a runtime unloaded with the plugin never reaches: every reload of the
// plugin would leave it behind. Freed as the file is unloaded, when no code of the plugin throws
// any more.
namespace __gnu_cxx {
void __freeres() noexcept;  // the runtime's own, declared in no header
}  // namespace __gnu_cxx

__attribute__((destructor)) static void FreeExceptionPoolAtUnload() {
    __gnu_cxx::__freeres();
}
