// The creator's explorer trees filled through the real toolkit, at 1x, 4x and
// 16x a story's size, and an Inform refresh that finds the items already shown.
// A program of its own, since it needs a display (scripts/bench gives it one
// of its own when there is none).
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <wx/app.h>

#include "creator_stories.h"
#include "creator_ui/inform/main_window.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/tads/window.h"
#include "creator_ui/tads/workspace.h"
#include "gui/wx_text.h"
#include "toolkit_bench_main.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;

fs::path scratch() { return fs::temp_directory_path() / ("quill-explorer-bench-" + std::to_string(::getpid())); }

void settle() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// An Inform project's window holding the source of `rooms` rooms.
creator_ui::CreatorWindow* inform_window(int rooms) {
    const fs::path home = scratch();
    auto* window = new creator_ui::CreatorWindow(nullptr, home / "program", home / "data", {}, {});
    static int made = 0;
    window->project = creator_ui::create_project(home / "data" / "projects", "Bench " + std::to_string(++made), "");
    window->editor->ChangeValue(wx_text(bench::inform_rooms(rooms)));
    return window;
}

// Every refresh finds one room more or less than the last, as typing a
// room's sentence does: the rows are refilled each time.
void BM_InformExplorerRefresh(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    creator_ui::CreatorWindow* window = inform_window(rooms);
    const wxString sources[] = {wx_text(bench::inform_rooms(rooms)),
                                wx_text(bench::inform_rooms(rooms) + "The Annexe is a room.\n")};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->editor->ChangeValue(sources[turn++ % 2]);
        state.ResumeTiming();
        window->refresh_structure();
        benchmark::DoNotOptimize(window->structure->GetChildCount(wxDataViewItem()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    window->Destroy();
    settle();
}
BENCHMARK(BM_InformExplorerRefresh)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// A pause in typing that changed no item: the rows stay as they are.
void BM_InformExplorerRefreshSameItems(benchmark::State& state) {
    creator_ui::CreatorWindow* window = inform_window(static_cast<int>(state.range(0)));
    window->refresh_structure();
    for (auto _ : state) {
        window->refresh_structure();
        benchmark::DoNotOptimize(window->structure->GetChildCount(wxDataViewItem()));
    }
    window->Destroy();
    settle();
}
BENCHMARK(BM_InformExplorerRefreshSameItems)->Arg(2000)->Unit(benchmark::kMillisecond);

// The TADS window refreshed after an edit, alternately on the story and on
// the story with one room more, so that each fill is new: the nodes, the
// generated source shown beside the tree, and the tree filled.
void BM_TadsTreeFill(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    auto* window = new creator_ui::tads::TadsCreatorWindow(nullptr, bench::tads_rooms(1));
    const creator_ui::tads::TadsProject projects[] = {bench::tads_rooms(rooms), bench::tads_rooms(rooms + 1)};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->workspace.project = projects[turn++ % 2];
        state.ResumeTiming();
        window->refresh(std::nullopt);
        benchmark::DoNotOptimize(window->explorer_rows().child_count({}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    window->Destroy();
    settle();
}
BENCHMARK(BM_TadsTreeFill)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return quill::bench::run_toolkit_benchmarks(argc, argv, "explorer tree", [] {
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
    });
}
