// Leaks inside system libraries that we cannot free, kept out of the leak
// report so that running core_tests directly reports only our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libspeechd.so\n"
           "leak:libfontconfig.so\n";
}
