// Compiled into each Qt executable (not into a library: the sanitizer runtime
// asks the executable). Font configuration keeps caches for the life of the
// process, which the leak checker would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
