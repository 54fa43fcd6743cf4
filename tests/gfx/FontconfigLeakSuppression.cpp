// fontconfig keeps allocations for the life of the process that
// LeakSanitizer reports once the library's caches are out of its sight;
// they are not ours to free (freeing them would pull fontconfig from under
// any other user in the process).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
