#pragma once
// Building stories with the real Inform 7 through the creator's own
// toolchain code and playing them in the player's engines, for the tests
// that hold the generators to the compiler's word and to what play shows.
// Inform is slow: callers pack many cases into one story and build stories
// side by side; build_slots keeps the machine from being swamped.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "adapters/game_recorder.h"
#include "adapters/glulx.h"
#include "adapters/sound_manager.h"
#include "adapters/registry.h"
#include "creator_ui/inform/inform_backend.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"
#include "util/story_terms.h"
#include "util/text.h"

namespace quill::testing_support {

// The build links the program folder, with its engines, beside the tests.
inline const std::filesystem::path INFORM_PLAY_PROGRAM_FOLDER = QUILL_BINARY_DIR;

// Whether the program folder's Z-machine engine is our own front (a
// launcher of ours carries the mark on its second line). Debian's dfrotz
// 2.54 prints nothing of bold text (room headings, the end of the story), and
// reads a backslash typed as the start of one of its own commands.
inline bool engine_is_our_front() {
    static const bool ours = [] {
        std::ifstream in(INFORM_PLAY_PROGRAM_FOLDER / "engines" / "dfrotz");
        std::string first, second;
        return std::getline(in, first) && std::getline(in, second) && second == "# Quillmere engine launcher";
    }();
    return ours;
}

// One command of a walk-through and what its answer must hold.
struct Step {
    std::string command;
    std::vector<std::string> expected;
    std::string what;
    std::vector<std::string> bold{};  // printed in bold (a heading): checked only where the engine shows it
};

// Inform runs several at once, each holding some hundred megabytes.
inline std::counting_semaphore<16>& build_slots() {
    static std::counting_semaphore<16> slots(
        static_cast<std::ptrdiff_t>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u)));
    return slots;
}

// Inform's problem messages from the build's output, or its last lines.
inline std::string problems_of(const creator_ui::BuildResult& result) {
    const std::string all = result.stdout_text + "\n" + result.stderr_text;
    const std::size_t first = all.find(">-->");
    std::string out = first == std::string::npos ? all.substr(all.size() > 1500 ? all.size() - 1500 : 0)
                                                 : all.substr(first, 3000);
    return result.message + "\n" + out;
}

struct InformBuild {
    std::optional<std::filesystem::path> story;
    std::string problems;
};

// Builds the project folder as the creator's build does, with the
// distribution's toolchain for the format ("z8" or "glulx"), in a build slot.
inline InformBuild build_inform_project(const std::filesystem::path& inform, const std::filesystem::path& project,
                                        const std::string& format) {
    const std::optional<creator_ui::InformToolchain> toolchain =
        creator_ui::toolchain_from_inform_distribution(inform, project, format);
    if (!toolchain) return {std::nullopt, "no Inform toolchain in " + inform.string()};
    build_slots().acquire();
    const creator_ui::BuildResult result = creator_ui::build_project(*toolchain, project);
    build_slots().release();
    if (!result.success || !result.output_file) return {std::nullopt, problems_of(result)};
    return {result.output_file, ""};
}

// Writes the source as a project in folder/Story.inform and builds it.
inline InformBuild build_inform_story(const std::filesystem::path& inform, const std::filesystem::path& folder,
                                      const std::string& source, const std::string& format = "z8") {
    const std::filesystem::path project = folder / "Story.inform";
    write_file(project / "Source" / "story.ni", source);
    // Inform wants a project's identity; any fixed one will do.
    write_file(project / "uuid.txt", "0B0A0B0A-0B0A-4B0A-8B0A-0B0A0B0A0B0A\n");
    return build_inform_project(inform, project, format);
}

// Copies a folder, keeping each file's time of last change.
inline void copy_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_symlink()) {
            fs::copy_symlink(entry.path(), target);
        } else if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::copy_file(entry.path(), target);
            fs::last_write_time(target, entry.last_write_time());
        }
    }
}

// The shared Inform distribution as this test process builds with it: a copy
// of its own. Inform rebuilds a kit inside its Internal folder whenever the
// kit's sources look newer than its built form (as in a copy of the shared
// folder that did not keep the files' times); that needs the folder writable,
// and builds side by side would each rebuild the same kits at once and read
// them half written. One translation on the copy in each format, before any
// other build, lets Inform do it once: the two formats build kits of their
// own. Empty where the shared folder is absent.
inline std::optional<std::filesystem::path> inform_distribution() {
    static const std::optional<std::filesystem::path> copy = []() -> std::optional<std::filesystem::path> {
        const std::optional<std::filesystem::path> shared = shared_tool("inform7");
        if (!shared) return std::nullopt;
        static TempDir scratch;
        const std::filesystem::path inform = scratch / "inform7";
        copy_keeping_times(*shared, inform);
        // What this build says does not matter here: a broken distribution
        // fails the tests' own builds, with Inform's words.
        for (const char* format : {"z8", "glulx"})
            build_inform_story(inform, scratch / (std::string("warm-up-") + format), "The Hall is a room.\n", format);
        return inform;
    }();
    return copy;
}

// The text of each turn, white space made single: the opening, then one per
// command. Stops at the first command the game did not answer. A turn ends
// when the game asks for the next line: the Z-machine front prints a prompt
// passage, the Glulx engine asks for line input.
inline std::vector<std::string> play_story(const std::filesystem::path& story, const std::vector<Step>& steps,
                                           std::string& failure) {
    GameRecorder recorder;
    const bool glulx = story.extension() == ".ulx";
    std::unique_ptr<GameAdapter> adapter;
    if (glulx) {
        // The program's Glulx engine without its sound: these stories play
        // none, and many play at once, where each would start the audio
        // library of its own.
        adapter = std::make_unique<RemGlkAdapter>(INFORM_PLAY_PROGRAM_FOLDER / "engines" / GLULX_ENGINE,
                                                  recorder.output(), recorder.exit(), recorder.status(),
                                                  recorder.input_mode(), FilePromptCallback{}, HyperlinksCallback{},
                                                  [](SoundManagerOptions) -> std::unique_ptr<SoundManager> {
                                                      return std::make_unique<NullSoundManager>();
                                                  });
    } else {
        adapter = AdapterRegistry(INFORM_PLAY_PROGRAM_FOLDER)
                      .create_for(story, recorder.output(), recorder.exit(), recorder.status(), recorder.input_mode());
    }
    const auto asked = [glulx](const GameRecord& r) -> std::size_t {
        if (!glulx) return r.prompt_count();
        return static_cast<std::size_t>(std::count(r.modes.begin(), r.modes.end(), std::string(INPUT_MODE_LINE)));
    };
    adapter->start(story, story.parent_path());
    std::vector<std::string> turns;
    std::size_t read_from = 0;
    const auto turn_text = [&]() {
        const GameRecord record = recorder.record();
        std::string joined;
        for (std::size_t i = read_from; i < record.passages.size(); ++i) joined += record.passages[i] + " ";
        read_from = record.passages.size();
        return text::join(text::split_whitespace(joined), " ");
    };
    if (!recorder.wait_for([&](const GameRecord& r) { return asked(r) >= 1; })) {
        failure = "the story never asked for a command";
        return turns;
    }
    turns.push_back(turn_text());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        adapter->send(steps[i].command);
        if (!recorder.wait_for([&](const GameRecord& r) { return asked(r) >= i + 2; })) {
            // A story that has ended asks for no more lines: what it said
            // is the answer.
            turns.push_back(turn_text());
            if (i + 1 < steps.size()) failure = "no answer to \"" + steps[i].command + "\"";
            break;
        }
        turns.push_back(turn_text());
    }
    adapter->stop();
    recorder.stop_returned();
    return turns;
}

}  // namespace quill::testing_support
