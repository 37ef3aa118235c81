// Compiled into every program of the sanitizer build, and only there (see
// QUARNEX_SANITIZE in CMakeLists.txt): the one-time caches that fontconfig and
// the desktop bus client keep for the life of the process would be reported
// as leaks at exit. They are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
