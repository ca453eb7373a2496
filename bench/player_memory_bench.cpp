// The player's memory after a game of 200 commands, against a bare wxGTK
// frame (bench_programs/bare_frame, its anchor). Each row runs in a process
// of its own, started afresh: this program again, in its playing mode, which
// builds the player's main window over the program folder's engines, opens a
// game, plays 200 commands as the player's command line sends them and then
// tells its resident memory ("rss_mb", and the peak, "peak_rss_mb"); or the
// bare frame, measured once its memory has settled after its window showed.
// Memory is a figure that other work on the machine hardly changes.
//
// Needs a display (scripts/bench gives it one).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "adapters/registry.h"
#include "main/game_session.h"
#include "main/main_window.h"
#include "platform/process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int COMMANDS = 200;
const char* const PLAY_SWITCH = "--play-for-memory";

// A process's resident memory and its peak, in megabytes; zeros once it is gone.
struct Memory {
    double rss_mb = 0;
    double peak_mb = 0;
};

Memory memory_of(const std::string& pid) {
    Memory memory;
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) memory.rss_mb = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) memory.peak_mb = std::stod(line.substr(6)) / 1024.0;
    }
    return memory;
}

// ------------------------------------------------------------ the playing mode

class PlayerApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

template <typename Done>
bool pump_until(Done done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
    return true;
}

// Plays `commands` in turn, COMMANDS in all, and writes "RSS PEAK" on
// standard output; a sentence on the error stream and exit code 1 when the
// game does not go on.
int play(int argc, char** argv, const fs::path& story, const std::vector<std::string>& commands) {
    wxApp::SetInstance(new PlayerApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The player's memory benchmark needs a display.\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const fs::path save = fs::path(std::getenv("HOME")) / "save";
    fs::create_directories(save);
    quill::MainWindowOptions options;
    options.application_directory = QUILL_BINARY_DIR;
    auto* window = new quill::MainWindow(nullptr, "Quillmere, by Tolvane.", save, options);
    int code = 0;
    auto at_prompt = [&] { return window->game_session->at_prompt(); };
    if (!pump_until([&] { return window->IsShownOnScreen(); }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "The player's window never showed.\n");
        code = 1;
    } else {
        window->launch_game(story);
        for (int turn = 0; code == 0 && turn <= COMMANDS; ++turn) {
            if (!pump_until(at_prompt, std::chrono::seconds(60))) {
                std::fprintf(stderr, "The game stopped answering after %d commands.\n", turn);
                code = 1;
            } else if (turn < COMMANDS) {
                window->queue_command(commands[static_cast<std::size_t>(turn) % commands.size()]);
                // The command goes out; the prompt comes back after its reply.
                pump_until([&] { return !at_prompt(); }, std::chrono::seconds(10));
            }
        }
        // What the last reply left for the toolkit to do.
        const auto settle = Clock::now() + std::chrono::milliseconds(500);
        pump_until([&] { return Clock::now() > settle; }, std::chrono::seconds(2));
    }
    if (code == 0) {
        const Memory memory = memory_of("self");
        std::printf("%.3f %.3f\n", memory.rss_mb, memory.peak_mb);
        std::fflush(stdout);
    }
    // Measured: the process ends without the work of tearing the window down.
    std::_Exit(code);
}

// ------------------------------------------------------------ the rows

class Home {
public:
    Home() {
        std::string pattern = (fs::temp_directory_path() / "quill-bench-memory-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Home() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

// This environment with HOME in `home`, no speech server (the player runs
// mute, as where none runs) and the audio library's dummy driver.
std::map<std::string, std::optional<std::string>> changes_in(const fs::path& home) {
    return {{"HOME", home.string()},
            {"SPEECHD_ADDRESS", "unix_socket:" + (home / "no-speech-server.sock").string()},
            {"SDL_AUDIODRIVER", "dummy"}};
}

std::vector<std::string> environment_in(const fs::path& home) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) == 0 || text.rfind("SPEECHD_ADDRESS=", 0) == 0 ||
            text.rfind("SDL_AUDIODRIVER=", 0) == 0)
            continue;
        entries.push_back(text);
    }
    entries.push_back("HOME=" + home.string());
    entries.push_back("SPEECHD_ADDRESS=unix_socket:" + (home / "no-speech-server.sock").string());
    entries.push_back("SDL_AUDIODRIVER=dummy");
    return entries;
}

std::string self_path() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

struct Game {
    const char* engine;
    fs::path story;
    std::vector<std::string> commands;
};

const std::vector<std::string> ADVENTURE = {"look", "east", "get all", "west", "inventory", "south", "north", "examine lamp"};
const Game GLULX{quill::GLULX_ENGINE, fs::path(QUILL_FIXTURES_DIR) / "peer_suite" / "advent.ulx", ADVENTURE};
const Game ZCODE{quill::FROTZ_ENGINE, fs::path(QUILL_FIXTURES_DIR) / "peer_suite" / "advent.z5", ADVENTURE};
const Game TADS3{quill::TADS3_ENGINE, fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3",
                 {"look", "inventory", "take coin", "drop coin", "examine me", "wait"}};

void BM_PlayerMemory(benchmark::State& state, const Game& game) {
    std::error_code ec;
    if (!fs::exists(fs::path(QUILL_BINARY_DIR) / quill::ENGINES_FOLDER / game.engine, ec)) {
        state.SkipWithError(("There is no engines/" + std::string(game.engine) + " here.").c_str());
        return;
    }
    Memory memory;
    for (auto _ : state) {
        Home home;
        quill::platform::ProcessOptions options;
        options.environment_changes = changes_in(home.path);
        std::vector<std::string> argv = {self_path(), PLAY_SWITCH, game.story.string()};
        argv.insert(argv.end(), game.commands.begin(), game.commands.end());
        quill::platform::RunResult result;
        try {
            result = quill::platform::run(argv, options, std::chrono::minutes(5));
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        if (result.exit_code != 0 ||
            std::sscanf(result.std_out.c_str(), "%lf %lf", &memory.rss_mb, &memory.peak_mb) != 2) {
            state.SkipWithError(("The player did not play its game: " + result.std_err).c_str());
            return;
        }
    }
    state.counters["rss_mb"] = memory.rss_mb;
    state.counters["peak_rss_mb"] = memory.peak_mb;
}

// Starts the bare frame and gives its memory once settled: the same resident
// size for a whole second, after the frame has had time to show; nullopt
// when it cannot start or never settles.
std::optional<Memory> settled_bare_frame() {
    Home home;
    std::vector<std::string> entries = environment_in(home.path);
    std::vector<char*> env;
    for (std::string& entry : entries) env.push_back(entry.data());
    env.push_back(nullptr);
    std::string program = QUILL_BARE_FRAME;
    char* arguments[] = {program.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, env.data()) != 0) return std::nullopt;
    const std::string id = std::to_string(pid);
    const auto end = Clock::now() + std::chrono::seconds(30);
    Memory memory;
    double last = -1;
    int steady = 0;
    while (Clock::now() < end && steady < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        memory = memory_of(id);
        steady = memory.rss_mb == last && memory.rss_mb > 0 ? steady + 1 : 0;
        last = memory.rss_mb;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (steady < 10) return std::nullopt;
    return memory;
}

void BM_PlayerMemoryBareFrame(benchmark::State& state) {
    Memory memory;
    for (auto _ : state) {
        const std::optional<Memory> settled = settled_bare_frame();
        if (!settled) {
            state.SkipWithError("The bare frame did not start, or its memory never settled.");
            return;
        }
        memory = *settled;
    }
    state.counters["rss_mb"] = memory.rss_mb;
    state.counters["peak_rss_mb"] = memory.peak_mb;
}

BENCHMARK_CAPTURE(BM_PlayerMemory, glulx, GLULX)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayerMemory, zcode, ZCODE)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayerMemory, tads3, TADS3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerMemoryBareFrame)->Name("BM_PlayerMemory/bare_frame")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], PLAY_SWITCH) == 0) {
        int wx_argc = 1;
        return play(wx_argc, argv, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The first program to draw on a fresh display may load and touch the
    // software renderer's compiler (some 44 MB under Xvfb) that the ones
    // after it do not: one bare frame takes that turn before the rows.
    settled_bare_frame();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
