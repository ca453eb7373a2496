// Leaks inside system libraries that we cannot free, kept out of the leak
// report so that running core_tests directly reports only our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libspeechd.so\n"
           "leak:libfontconfig.so\n"
           // SDL keeps a table per thread that calls it, which it never
           // frees when a thread of ours (the adapter's reader, which starts
           // the audio at a game's first sound) ends.
           "leak:libSDL2-2.0.so\n";
}
