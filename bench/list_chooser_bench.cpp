// Filling the list chooser with 5,000, 20,000 and 100,000 rows, as the
// recent-games and catalogue commands do: the dialog built with its list
// filled and laid out. A program of its own, since it needs the toolkit and
// a display (scripts/bench gives it one of its own when there is none).
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "dialogs/list_chooser.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

std::vector<std::string> rows(int count) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back("The lantern of the harbour " + std::to_string(i) + " \u2014 Author " + std::to_string(i % 1500));
    return out;
}

void BM_ListChooserFill(benchmark::State& state) {
    const std::vector<std::string> items = rows(static_cast<int>(state.range(0)));
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    for (auto _ : state) {
        auto* dialog = new quill::ListDialog(owner, "Choose a game", items, items[items.size() / 2]);
        benchmark::DoNotOptimize(dialog->idlist->GetItemCount());
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    owner->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(BM_ListChooserFill)->Arg(5'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    wxApp::SetInstance(new BenchApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "The list chooser benchmark needs a display (scripts/bench gives it one).\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
