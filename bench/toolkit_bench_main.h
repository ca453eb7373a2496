#pragma once
// The main of a benchmark program over the toolkit: the toolkit started on
// the display (scripts/bench gives it one of its own when there is none),
// the benchmarks run, then done() and the toolkit's end.
#include <cstdio>

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

namespace quill::bench {

class ToolkitBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

template <typename Done>
int run_toolkit_benchmarks(int argc, char** argv, const char* what, Done done) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    wxApp::SetInstance(new ToolkitBenchApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "The %s benchmark needs a display (scripts/bench gives it one).\n", what);
        return 1;
    }
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    done();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

inline int run_toolkit_benchmarks(int argc, char** argv, const char* what) {
    return run_toolkit_benchmarks(argc, argv, what, [] {});
}

}  // namespace quill::bench
