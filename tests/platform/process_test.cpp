/*
 * Runs real children, from shell scripts and common tools to the proc_probe helper, and checks
 * what run() and Process report about them. An exit code is the child's own status or, after death
 * by a signal, the negated signal number, so SIGKILL gives -9. The helpers read /proc themselves,
 * so that zombies, survivors in a process group and open descriptors are judged independently of
 * the code under test. A test that must read a stream while it does something else puts a Reader
 * thread on it. That thread ends only when the stream does, so the child's input has to be closed,
 * or the child ended, before the thread can be joined.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/faults.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// QUILL_TOOLS_DIR has to be a string literal, because it is joined to the one after it by standing
// next to it.
const std::string PROBE = QUILL_TOOLS_DIR "/proc_probe";
constexpr std::size_t MEBIBYTE = 1024 * 1024;

// What proc_probe's flood writes to standard output or error.
std::string flood_text(bool error_stream, std::size_t size) {
    std::string text(size, '\0');
    // The two alphabets differ, so swapped streams show. Neither period divides a usual buffer
    // size, so a lost or repeated block shows too: 4096 % 26 is 14 and 4096 % 23 is 2, which
    // shifts all the letters after it.
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = error_stream ? static_cast<char>('A' + i % 23) : static_cast<char>('a' + i % 26);
    }
    return text;
}

// Drains a stream up to its end, which is an empty optional and not an empty string. A chunk
// therefore has to hold at least one byte, and one that holds none fails the test without stopping
// the loop.
std::string read_all(const std::function<std::optional<std::string>()>& read) {
    std::string text;
    while (auto chunk = read()) {
        EXPECT_FALSE(chunk->empty());
        text += *chunk;
    }
    return text;
}

// The link /proc/self points to the pid of whichever process reads it, so its target is our own
// number.
int self_pid() { return std::stoi(fs::read_symlink("/proc/self").string()); }

// One line of /proc/<pid>/stat, cut down to the fields the tests need. State, parent and group
// stand in this order right after the program's name.
struct ProcessEntry {
    int pid = 0;
    char state = '?';
    int parent = 0;
    int group = 0;
};

// Gives nothing when the process has gone, which can happen at any moment between learning its pid
// and opening the file.
std::optional<ProcessEntry> process_entry(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may itself hold spaces or a closing parenthesis, so the
    // fields are counted from the last one: in "42 (a) b) S 7 42" the rest is " S 7 42".
    auto end_of_name = text.rfind(')');
    if (!file || end_of_name == std::string::npos) return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    std::istringstream rest(text.substr(end_of_name + 1));
    rest >> entry.state >> entry.parent >> entry.group;
    return entry;
}

// A child of ours, running or a zombie, with this pid.
bool is_our_child(int pid) {
    auto entry = process_entry(pid);
    return entry && entry->parent == self_pid();
}

// Processes of the group that have not died (orphans that died may stay
// zombies here when nothing reaps them; they hold nothing open).
std::vector<int> living_in_group(int group) {
    std::vector<int> found;
    for (const auto& item : fs::directory_iterator("/proc")) {
        const std::string name = item.path().filename().string();
        // /proc also holds entries such as "self" and "meminfo", on which std::stoi would throw.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        auto entry = process_entry(std::stoi(name));
        // The entry may be empty, as a process listed a moment ago can be gone by now.
        if (entry && entry->group == group && entry->state != 'Z' && entry->state != 'X') found.push_back(entry->pid);
    }
    return found;
}

// SIGKILL takes a moment to reach processes other than the one reaped.
bool eventually(const std::function<bool()>& condition) {
    // Up to 500 tries 10 ms apart give about five seconds, and the condition gets one last look
    // after the final sleep.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// The descriptor that lists the folder is counted as well. It adds the same one to each count, so
// the result is good for comparing two calls but is not an exact number.
std::size_t open_fd_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

class TempFolder {
public:
    TempFolder() {
        // The counter keeps folders within this process apart, and the pid keeps apart those of
        // test programs running at the same time.
        static std::atomic<int> counter{0};
        _path = fs::temp_directory_path() /
                ("quill-process-test-" + std::to_string(self_pid()) + "-" + std::to_string(counter++));
        fs::create_directories(_path);
    }
    ~TempFolder() {
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// Runs the probe with these arguments and parses its standard output. A failing exit code is noted
// together with the probe's error text, and output that is not JSON then throws and ends the test.
Json probe_json(const std::vector<std::string>& arguments, const ProcessOptions& options = {}) {
    std::vector<std::string> argv{PROBE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunResult result = run(argv, options, 30s);
    EXPECT_EQ(result.exit_code, 0) << result.std_err;
    return Json::parse(result.std_out);
}

// Collects a stream on a thread of its own, as the interpreter adapters do.
class Reader {
public:
    // The thread starts reading at once, before the constructor returns. The callback usually
    // refers to a Process, which must outlive this object.
    explicit Reader(std::function<std::optional<std::string>()> read)
        : _thread([this, read = std::move(read)] {
              while (auto chunk = read()) {
                  std::lock_guard lock(_mutex);
                  _text += *chunk;
              }
              // Set only after the stream's end was seen, so false means that the reader has not
              // finished yet.
              _ended = true;
          }) {}
    // Waits for the stream to end. A Reader declared after its Process is destroyed first, so the
    // Process still exists during this wait.
    ~Reader() {
        if (_thread.joinable()) _thread.join();
    }
    // Returns a copy made under the lock, as the thread may be appending at the same time.
    std::string text() {
        std::lock_guard lock(_mutex);
        return _text;
    }
    bool ended() const { return _ended; }
    // Once the thread is joined the text is complete. This can be called once only, since joining
    // a thread a second time throws.
    std::string join() {
        _thread.join();
        return text();
    }

private:
    std::mutex _mutex;
    std::string _text;
    std::atomic<bool> _ended{false};
    // Declared last on purpose of order: members are built in the order of declaration, and the
    // thread uses the three above as soon as it starts.
    std::thread _thread;
};

// ---------------------------------------------------------------- run()

TEST(ProcessRun, CollectsAMebibyteOnBothStreamsAtOnce) {
    // A pipe holds far less than a mebibyte. Emptying one stream to its end before turning to the
    // other could leave the child stuck on the full one, and with no time limit the run would
    // never return.
    RunResult result = run({PROBE, "flood", std::to_string(MEBIBYTE)}, {}, NO_TIME_LIMIT);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(result.timed_out);
    // Compared inside EXPECT_TRUE so that a failure prints the sizes and not two texts of a
    // mebibyte each.
    EXPECT_TRUE(result.std_out == flood_text(false, MEBIBYTE)) << "stdout has " << result.std_out.size() << " bytes";
    EXPECT_TRUE(result.std_err == flood_text(true, MEBIBYTE)) << "stderr has " << result.std_err.size() << " bytes";
}

TEST(ProcessRun, FeedsLargeInputWhileCollectingOutput) {
    std::string input = flood_text(false, MEBIBYTE) + "\nlast line without an end";
    // cat writes while it reads. If all the input were written before any output was read, both
    // pipes would fill and each side would wait for the other. The missing final newline shows
    // that nothing is added or held back at the end.
    RunResult result = run({"cat"}, {}, 60s, input);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.std_out == input) << "got " << result.std_out.size() << " of " << input.size() << " bytes";
}

TEST(ProcessRun, InputTheChildDoesNotReadIsNoError) {
    // The shell exits without reading, and the input is too large to fit in the pipe, so the write
    // is bound to break off. That must neither raise an error nor change the exit code.
    RunResult result = run({"sh", "-c", "echo done"}, {}, 30s, flood_text(false, MEBIBYTE));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.std_out, "done\n");
}

TEST(ProcessRun, ReportsExitCodesAndSignalDeaths) {
    struct Case {
        const char* script;
        int code;
    };
    // In the script $$ is the shell's own pid, so the shell itself dies by the signal: 9 becomes
    // -9 and 15 becomes -15.
    for (const Case& c : {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"exit 255", 255}, Case{"kill -KILL $$", -9},
                          Case{"kill -TERM $$", -15}}) {
        SCOPED_TRACE(c.script);
        RunResult result = run({"sh", "-c", c.script}, {}, 30s);
        EXPECT_EQ(result.exit_code, c.code);
        EXPECT_FALSE(result.timed_out);

        Process process({"sh", "-c", c.script});
        EXPECT_EQ(process.wait(), c.code);
        // The system hands out a child's status once only. After wait() has taken it, these calls
        // must answer from the code that was kept, even with no time to wait.
        EXPECT_EQ(process.poll(), c.code);
        EXPECT_EQ(process.wait_for(0ms), c.code);
    }
}

TEST(ProcessRun, KillsTheWholeGroupAtTheLimitAndReapsIt) {
    // The shell's background child is in its group and holds the pipes too.
    RunResult result = run({"sh", "-c", "echo $$; sleep 30 & sleep 30"}, {}, 1000ms);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.exit_code, -9);
    ASSERT_FALSE(result.std_out.empty());
    // The first output line is the shell's pid. It is also the number of its group, because each
    // child leads a group of its own, so it serves for both checks below.
    int shell = std::stoi(result.std_out);
    EXPECT_FALSE(is_our_child(shell));
    EXPECT_TRUE(eventually([&] { return living_in_group(shell).empty(); }));
}

TEST(ProcessRun, ThisThreadsWaitingWorkComesAgainUntilTheProgramEndsAndNowhereElse) {
    // Depth rises on entry to the work and falls on leaving it. If the run inside the first call
    // did the work again, deepest would reach 2.
    int calls = 0, depth = 0, deepest = 0;
    set_while_waiting([&] {
        ++calls;
        ++depth;
        deepest = std::max(deepest, depth);
        // A run from inside the work does not do the work again.
        if (calls == 1) EXPECT_EQ(run({"sh", "-c", "sleep 0.1"}, {}, 30s).exit_code, 0);
        --depth;
    });
    RunResult result = run({"sh", "-c", "sleep 0.3; echo done"}, {}, 30s);
    EXPECT_EQ(result.std_out, "done\n");
    // The first call could come before any waiting, so only a second one shows that the work is
    // repeated.
    EXPECT_GE(calls, 2) << "the work came once only, not while the program ran";
    EXPECT_EQ(deepest, 1);

    // Another thread's runs and this thread's after the work is taken away do none of it.
    const int before = calls;
    std::thread([] { EXPECT_EQ(run({"sh", "-c", "sleep 0.1"}, {}, 30s).exit_code, 0); }).join();
    // Besides being tested, this is needed before the test returns: the work refers to local
    // variables that end with it.
    set_while_waiting({});
    EXPECT_EQ(run({"sh", "-c", "sleep 0.1"}, {}, 30s).exit_code, 0);
    EXPECT_EQ(calls, before);
}

// ---------------------------------------------------------------- starting

TEST(ProcessStart, RefusesWhatCannotBeStartedWithASentence) {
    TempFolder folder;
    fs::path plain_file = folder.path() / "not-a-program";
    std::ofstream(plain_file) << "#!/bin/sh\necho hello\n";
    // Without the execute permission the file is found but cannot be run, which has to give a
    // different sentence from a missing program.
    fs::permissions(plain_file, fs::perms::owner_read | fs::perms::owner_write);
    const std::string missing_folder = (folder.path() / "missing").string();
    // Counted after the file above is closed, so that the check at the end sees only what the
    // refused starts left open.
    std::size_t fds_before = open_fd_count();

    struct Case {
        std::vector<std::string> argv;
        ProcessOptions options;
        std::string message;
    };
    ProcessOptions in_missing_folder;
    in_missing_folder.working_folder = missing_folder;
    // The last case names a program that exists, so that only the working folder can be the reason
    // for the refusal.
    const std::vector<Case> not_found = {
        {{"/nonexistent/quill-x", "a"}, {}, "The program /nonexistent/quill-x could not be found."},
        {{"quill-no-such-program"}, {}, "The program quill-no-such-program could not be found."},
        {{plain_file.string()}, {}, "The program " + plain_file.string() + " is not an executable program."},
        {{folder.path().string()}, {}, "The program " + folder.path().string() + " is not an executable program."},
        {{"sh", "-c", "true"}, in_missing_folder, "The working folder " + missing_folder + " does not exist."},
    };
    for (const Case& c : not_found) {
        SCOPED_TRACE(c.message);
        try {
            Process process(c.argv, c.options);
            ADD_FAILURE() << "started " << c.argv[0];
        } catch (const NotFoundError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // run() has to pass on the same error, not turn it into an exit code.
        EXPECT_THROW(run(c.argv, c.options, 10s), NotFoundError);
    }

    ProcessOptions bad_name;
    // An environment entry has the form NAME=value, so a name with "=" in it would reach the child
    // as A with the value "B=1".
    bad_name.environment_changes["A=B"] = "1";
    ProcessOptions bad_value;
    // The length is given because the literal would otherwise end at its null character. A
    // program's arguments and environment are null-terminated, so such a value would arrive cut to
    // "x".
    bad_value.environment = std::map<std::string, std::string>{{"A", std::string("x\0y", 3)}};
    const std::vector<Case> invalid = {
        {{}, {}, ""},
        {{""}, {}, ""},
        {{"printf", std::string("a\0b", 3)}, {}, ""},
        {{"true"}, bad_name, ""},
        {{"true"}, bad_value, ""},
    };
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        // These cases have no message to name them, so a failure is traced by its index.
        SCOPED_TRACE(i);
        EXPECT_THROW(Process(invalid[i].argv, invalid[i].options), ValueError);
    }
    EXPECT_EQ(open_fd_count(), fds_before);
}

TEST(ProcessStart, PassesArgumentsUnchanged) {
    // A shell would split, expand or unquote many of these, and the empty one could vanish. They
    // have to arrive one for one, which the probe shows by giving its arguments back as a JSON
    // array.
    const std::vector<std::string> arguments = {
        "two words", "\"double\"", "'single'", "$HOME", "${PATH}", "a;b", "a|b&c", "back\\slash\\",
        "",          "*",          "~",        "new\nline", " lead", "-n", "ünïcødé", "`id`",
    };
    std::vector<std::string> probe_arguments{"args"};
    probe_arguments.insert(probe_arguments.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(probe_json(probe_arguments), Json(arguments));
}

TEST(ProcessStart, HonoursTheWorkingFolder) {
    TempFolder folder;
    ProcessOptions options;
    options.working_folder = folder.path();
    RunResult result = run({PROBE, "cwd"}, options, 30s);
    // The child sees its folder with links resolved, and the temporary folder may be reached
    // through one, hence the canonical form.
    EXPECT_EQ(fs::path(result.std_out), fs::canonical(folder.path()));

    // A relative program path names a file from our folder, not the child's.
    std::string relative = fs::relative(PROBE).string();
    // Without a separator the name would be looked up in PATH, and the run below would test
    // something else.
    ASSERT_NE(relative.find('/'), std::string::npos);
    result = run({relative, "cwd"}, options, 30s);
    EXPECT_EQ(fs::path(result.std_out), fs::canonical(folder.path()));
}

TEST(ProcessStart, BuildsTheEnvironment) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    struct Case {
        const char* name;
        // No value here means that our own environment is inherited; a map, even a small one,
        // replaces it entirely. The changes are applied afterwards, and a change without a value
        // removes the name.
        std::optional<std::map<std::string, std::string>> environment;
        std::map<std::string, std::optional<std::string>> changes;
        // Null stands for a variable that the child does not have, which differs from one set to
        // the empty string, as EMPTY shows.
        Json expected;
    };
    const std::vector<Case> cases = {
        {"inherited", std::nullopt, {}, {{"PATH", path}, {"QUILL_ADDED", nullptr}}},
        {"added and removed",
         std::nullopt,
         {{"QUILL_ADDED", "a b=c"}, {"PATH", std::nullopt}},
         {{"PATH", nullptr}, {"QUILL_ADDED", "a b=c"}}},
        {"overridden", std::nullopt, {{"PATH", "/nowhere"}}, {{"PATH", "/nowhere"}, {"QUILL_ADDED", nullptr}}},
        {"replaced",
         std::map<std::string, std::string>{{"QUILL_ADDED", "only"}, {"EMPTY", ""}},
         {},
         {{"PATH", nullptr}, {"QUILL_ADDED", "only"}, {"EMPTY", ""}}},
        {"replaced and changed",
         std::map<std::string, std::string>{{"QUILL_ADDED", "only"}, {"EMPTY", ""}},
         {{"EMPTY", std::nullopt}, {"PATH", "/bin"}},
         {{"PATH", "/bin"}, {"QUILL_ADDED", "only"}, {"EMPTY", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions options;
        options.environment = c.environment;
        options.environment_changes = c.changes;
        std::vector<std::string> names{"env"};
        // The names to ask for come from the expected object, so a variable that should be missing
        // is asked for as well. The probe is started by its full path, so changing PATH does not
        // keep it from being found.
        for (const auto& [name, value] : c.expected.items()) names.push_back(name);
        EXPECT_EQ(probe_json(names, options), c.expected);
    }
}

TEST(ProcessStart, ChildGetsOnlyItsStandardStreamsAGroupAndDefaultSignals) {
    // A descriptor opened without close-on-exec, as other code might.
    std::FILE* stray = std::fopen("/dev/null", "r");
    ASSERT_NE(stray, nullptr);
    // The stray descriptor would appear here as a further number if the child had inherited it.
    EXPECT_EQ(probe_json({"fds"}), Json({0, 1, 2}));
    ProcessOptions merged;
    merged.merge_stderr = true;
    // With merged streams, 2 must still be open in the child, as a second way to the same pipe.
    EXPECT_EQ(probe_json({"fds"}, merged), Json({0, 1, 2}));
    std::fclose(stray);

    Json state = probe_json({"state"});
    // A group whose number is the child's pid is one it leads, and this is what lets a signal
    // reach its descendants without touching the test program.
    EXPECT_EQ(state["pgid"], state["pid"]);
    // An ignored signal stays ignored in a newly started program, so the child would inherit this
    // unless it were set back to the default.
    EXPECT_FALSE(state["sigpipe_ignored"].get<bool>());
}

TEST(ProcessStart, ManyCyclesLeaveNoDescriptorBehind) {
    std::size_t before = open_fd_count();
    // Each round ends the child in one of two ways, by turns, with a byte of input that sleep
    // never reads still in the pipe.
    for (int i = 0; i < 40; ++i) {
        Process process({"sleep", "30"});
        process.write_stdin("x");
        if (i % 2 == 0) {
            process.terminate();
        } else {
            process.kill();
        }
        // sleep writes nothing, so the first read after its death must report the end of the
        // stream rather than wait.
        EXPECT_FALSE(process.read_stdout());
    }
    for (int i = 0; i < 10; ++i) {
        Process process({"true"});  // ended by itself, closed by the destructor
        run({"printf", "x"}, {}, 10s, "input");
        // A start that fails has to give back the descriptors it had opened by then.
        EXPECT_THROW(Process({"/nonexistent/program"}), NotFoundError);
    }
    EXPECT_EQ(open_fd_count(), before);
}

// ---------------------------------------------------------------- pipes

TEST(ProcessIo, WritesLinesWhileAReaderThreadReads) {
    Process process({"cat"});
    Reader reader([&] { return process.read_stdout(); });
    std::string sent;
    for (int i = 0; i < 300; ++i) {
        std::string line = "line " + std::to_string(i) + " with some words in it\n";
        process.write_stdin(line);
        sent += line;
    }
    // cat ends only at the end of its input. Without this the reader would never finish and join()
    // below would hang.
    process.close_stdin();
    // Closing again is allowed and does nothing.
    process.close_stdin();
    EXPECT_EQ(reader.join(), sent);
    EXPECT_EQ(process.wait(), 0);
    EXPECT_FALSE(process.read_stderr());
}

TEST(ProcessIo, TwoReaderThreadsTakeAMebibyteFromEachStream) {
    Process process({PROBE, "flood", std::to_string(MEBIBYTE)});
    // Each stream has its own thread, since reading them one after the other could block the child
    // on the stream not being read.
    Reader out([&] { return process.read_stdout(4096); });
    Reader err([&] { return process.read_stderr(); });
    EXPECT_TRUE(out.join() == flood_text(false, MEBIBYTE));
    EXPECT_TRUE(err.join() == flood_text(true, MEBIBYTE));
    EXPECT_EQ(process.wait(), 0);
}

TEST(ProcessIo, WritingToAnEndedChildIsAnIoError) {
    struct Case {
        const char* name;
        bool wait_first;
        std::size_t size;
    };
    // Once the child is reaped even 6 bytes, which would fit in a pipe, must fail. In the second
    // case the child may still be alive when the write begins, so 4 MiB are sent: more than the
    // pipe takes, so the write cannot succeed before the child ends.
    for (const Case& c : {Case{"after it was reaped", true, 6}, Case{"while it ends", false, 4 * MEBIBYTE}}) {
        SCOPED_TRACE(c.name);
        Process process({"true"});
        if (c.wait_first) {
            EXPECT_EQ(process.wait(), 0);
        }
        try {
            process.write_stdin(std::string(c.size, 'x'));
            ADD_FAILURE() << "the write succeeded";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), "The program true is no longer running.");
        }
        // The failed write must not disturb the exit code.
        EXPECT_EQ(process.wait(), 0);
    }

    // Here the child is alive and it is our own end that was closed, which is an error of the same
    // type.
    Process closed({"cat"});
    closed.close_stdin();
    EXPECT_THROW(closed.write_stdin("late\n"), IoError);
}

TEST(ProcessIo, AWriteWithPatienceGivesUpOnAChildThatTakesNothing) {
    // The limit turns a write that never gives up into a failed test instead of one that hangs.
    testing_support::finish_within(60s, "a patient write", [] {
        Process process({PROBE, "ignore-term"});
        EXPECT_EQ(process.read_stdout(), std::optional<std::string>("ready\n"));
        try {
            // The probe reads nothing, so the pipe fills and the write then makes no progress for
            // the 1000 ms it is given. The sentence below names that time as "1 second".
            process.write_stdin(std::string(4 * MEBIBYTE, 'x'), 1000ms);
            ADD_FAILURE() << "the write went through";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), "The program " + PROBE + " has not read its input for 1 second.");
        }
        // Giving up on the write leaves the child running; ending it is up to the caller.
        EXPECT_EQ(process.poll(), std::nullopt);
        EXPECT_EQ(process.kill(), -9);
        // Without patience a full pipe is waited out, until the child's end.
        Process reader({"sh", "-c", "sleep 1; exec cat >/dev/null"});
        // The child reads nothing for its first second, as long as the patience above, and yet
        // this write has to go through in full.
        reader.write_stdin(std::string(4 * MEBIBYTE, 'x'));
        reader.close_stdin();
        EXPECT_EQ(reader.wait(), 0);
    });
}

TEST(ProcessIo, MergedErrorNullInputAndDiscardedOutput) {
    ProcessOptions merged;
    merged.merge_stderr = true;
    Process both({"sh", "-c", "echo out; echo err >&2; echo out again"}, merged);
    // With merged streams there is no separate error pipe, so this must return at once although no
    // output has been read yet.
    EXPECT_FALSE(both.read_stderr());
    // The order of the three lines is certain only because both streams go through one pipe.
    EXPECT_EQ(read_all([&] { return both.read_stdout(); }), "out\nerr\nout again\n");
    EXPECT_EQ(both.wait(), 0);

    ProcessOptions null_input;
    null_input.stdin_from_null = true;
    RunResult result = run({"cat"}, null_input, 30s);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.std_out, "");
    // Input to send and a null standard input contradict each other, so the call is refused
    // instead of the text being dropped.
    EXPECT_THROW(run({"cat"}, null_input, 30s, "input"), ValueError);
    Process no_pipe({"cat"}, null_input);
    EXPECT_THROW(no_pipe.write_stdin("x"), IoError);

    ProcessOptions discard;
    discard.discard_output = true;
    // Nobody reads this flood. It can finish with 0 only because the output goes nowhere and there
    // is no pipe to fill.
    Process silent({PROBE, "flood", std::to_string(MEBIBYTE)}, discard);
    EXPECT_FALSE(silent.read_stdout());
    EXPECT_FALSE(silent.read_stderr());
    EXPECT_EQ(silent.wait(), 0);
}

// ---------------------------------------------------------------- stopping

TEST(ProcessStop, TerminateUnblocksAReaderAndKeepsWhatWasWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    // "escape" leaves a process outside the group that holds the pipe open.
    for (const Case& c : {Case{"plain", {"sh", "-c", "echo 0; sleep 30"}}, Case{"escaped", {PROBE, "escape"}}}) {
        SCOPED_TRACE(c.name);
        Process process(c.argv);
        Reader reader([&] { return process.read_stdout(); });
        // Waits for a whole line, so that the number is complete and the child is known to be
        // running before it is stopped.
        ASSERT_TRUE(eventually([&] { return reader.text().ends_with("\n"); }));
        EXPECT_FALSE(reader.ended());
        EXPECT_EQ(process.poll(), std::nullopt);
        EXPECT_EQ(process.terminate(), -15);
        // In the escaped case a living process still holds the pipe open, so the stream does not
        // end by itself. Joining succeeds only if terminate() released the reader, and the line
        // already written must not be lost.
        std::string text = reader.join();
        EXPECT_TRUE(text.ends_with("\n"));
        int escaped = std::stoi(text);
        // The plain script prints 0, so there is nothing to clean up. Otherwise the number is the
        // escaped process, which the group's signal did not reach and which has to be killed by
        // name.
        if (escaped > 0) {
            EXPECT_EQ(run({"kill", "-KILL", std::to_string(escaped)}, {}, 10s).exit_code, 0);
        }
    }
}

TEST(ProcessStop, TerminateEscalatesAndEveryLaterCallGivesTheSameCode) {
    Process process({PROBE, "ignore-term"});
    // Waiting for this line ensures the probe has got as far as ignoring SIGTERM. A signal sent
    // too early could end it with -15.
    EXPECT_EQ(process.read_stdout(), "ready\n");
    EXPECT_EQ(process.wait_for(50ms), std::nullopt);
    // SIGTERM has no effect, so after 200 ms SIGKILL follows and the code is -9 instead of -15.
    EXPECT_EQ(process.terminate(200ms), -9);
    EXPECT_EQ(process.terminate(), -9);
    EXPECT_EQ(process.kill(), -9);
    EXPECT_EQ(process.poll(), -9);
    EXPECT_EQ(process.wait_for(0ms), -9);
    EXPECT_EQ(process.wait(), -9);
    EXPECT_FALSE(is_our_child(process.pid()));
    EXPECT_TRUE(living_in_group(process.pid()).empty());
}

TEST(ProcessStop, ThreadsWaitingTogetherAgreeOnTheCode) {
    Process process({"sleep", "30"});
    std::vector<std::optional<int>> codes(6);
    std::vector<std::thread> waiters;
    // Two threads use each way of waiting: 0 and 3 wait(), 1 and 4 wait_for(), 2 and 5 poll(). The
    // system gives the status to only one of them, and the others must still learn it.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        waiters.emplace_back([&, i] {
            if (i % 3 == 0) {
                codes[i] = process.wait();
            } else if (i % 3 == 1) {
                codes[i] = process.wait_for(60s);
            } else {
                while (!(codes[i] = process.poll())) std::this_thread::sleep_for(1ms);
            }
        });
    }
    // Gives the threads time to be waiting already when the child is killed. The result must be
    // the same for one that comes late.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(process.kill(), -9);
    for (auto& waiter : waiters) waiter.join();
    for (const auto& code : codes) EXPECT_EQ(code, -9);
    EXPECT_FALSE(is_our_child(process.pid()));
}

TEST(ProcessStop, DestructorLeavesNoChildUnlessDetached) {
    int pid = 0;
    {
        Process process({"sh", "-c", "sleep 30 & echo started; sleep 30"});
        pid = process.pid();
        // The shell prints this after starting its background child, so by now the group has two
        // sleeping members for the destructor to end.
        EXPECT_EQ(process.read_stdout(), "started\n");
    }
    // The shell is our child and must be reaped by the time the destructor returns. The background
    // sleep is not ours to reap, so its end is given a moment below.
    EXPECT_FALSE(is_our_child(pid));
    EXPECT_TRUE(eventually([&] { return living_in_group(pid).empty(); }));

    ProcessOptions options;
    // The child outlives the Process object, so it is given no pipe whose other end would close
    // under it.
    options.stdin_from_null = true;
    options.discard_output = true;
    {
        Process process({"sleep", "1"}, options);
        pid = process.pid();
        process.detach();
    }
    // Looked up right after the destructor, while the one-second sleep should still be running: an
    // entry that is not a zombie shows that detaching kept the child from being killed.
    auto entry = process_entry(pid);
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->state, 'Z');
    // Reaped in the background once it ends: no zombie stays behind.
    EXPECT_TRUE(eventually([&] { return !is_our_child(pid); }));
}

}  // namespace
}  // namespace quill::platform
