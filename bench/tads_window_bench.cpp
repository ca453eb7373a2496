// An edit in the TADS window through the real toolkit at 1x, 4x and 16x a
// story's size (250, 1,000 and 4,000 rooms), measured until the event loop
// is idle again: the save, the explorer's rows brought up to date, the
// generated source and whatever the toolkit lays out afterwards; the
// project's files are written on the window's saving thread. A program of
// its own, since it needs a display (scripts/bench gives it one of its own
// when there is none).
#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <wx/app.h>

#include "creator_stories.h"
#include "creator_ui/tads/window.h"
#include "toolkit_bench_main.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;

fs::path scratch() { return fs::temp_directory_path() / ("quill-tads-window-bench-" + std::to_string(::getpid())); }

// Runs the toolkit's and GTK's pending work, its idle work included (where
// a text view lays out its lines), until none is left; bounded, should
// something ask for idle time for ever.
void until_idle() {
    for (int round = 0; round < 100000; ++round) {
        bool worked = false;
        while (gtk_events_pending()) {
            gtk_main_iteration_do(FALSE);
            worked = true;
        }
        wxTheApp->ProcessPendingEvents();
        const bool more = wxTheApp->ProcessIdle();
        if (!worked && !more && !gtk_events_pending()) return;
    }
}

// One edit of a room's description, as the room dialog's OK makes it: the
// save handed to the window's saving thread, the window refreshed with the
// room selected and the status line told, then the toolkit's work until it
// is idle. The save written in the background is waited for between edits,
// outside the time, so that no edit's figure holds an earlier one's write.
void BM_TadsEditUntilIdle(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    creator_ui::tads::TadsProject project = bench::tads_rooms(rooms);
    project.root = scratch() / ("rooms" + std::to_string(rooms));
    auto* window = new creator_ui::tads::TadsCreatorWindow(nullptr, project);
    until_idle();
    int turn = 0;
    // Where the time goes, in milliseconds an edit: the edit until the
    // window answers (the save's hand-over and the refresh), the toolkit's
    // work afterwards, and how much longer the write in the background took.
    using Clock = std::chrono::steady_clock;
    double edit_ms = 0, idle_ms = 0, write_after_ms = 0;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        creator_ui::tads::TadsRoom& room = window->project.rooms[static_cast<std::size_t>(turn) % rooms];
        room.description = "Edited " + std::to_string(++turn) + " times.";
        auto start = Clock::now();
        window->workspace._save_and_refresh(creator_ui::tads::TadsItemData("room", room.identifier),
                                            "Updated room: " + room.name + ".");
        edit_ms += since(start);
        start = Clock::now();
        until_idle();
        idle_ms += since(start);
        state.PauseTiming();
        start = Clock::now();
        window->workspace.wait_for_saves();
        write_after_ms += since(start);
        until_idle();
        state.ResumeTiming();
    }
    const auto edits = static_cast<double>(state.iterations());
    state.counters["edit_ms"] = edit_ms / edits;
    state.counters["idle_ms"] = idle_ms / edits;
    state.counters["write_after_ms"] = write_after_ms / edits;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    window->Destroy();
    until_idle();
}
BENCHMARK(BM_TadsEditUntilIdle)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return quill::bench::run_toolkit_benchmarks(argc, argv, "TADS window", [] {
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
    });
}
