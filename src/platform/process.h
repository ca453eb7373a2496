#pragma once
// Child processes: the only way the program runs another program. A program
// is always started from an argument vector, never through a shell, so no
// argument can change what is run.
//
// Every child gets pipes for its standard streams, a process group of its
// own (a stop reaches whatever it started in turn), default signal handling
// and no descriptors of ours beyond 0, 1 and 2.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::platform {

struct ProcessOptions {
    // The child's working folder; empty keeps ours.
    std::filesystem::path working_folder;
    // A complete replacement for the child's environment; without it the
    // child inherits ours as it stands at the start.
    std::optional<std::map<std::string, std::string>> environment;
    // Applied on top of the inherited or replacing environment: a value sets
    // or overrides the variable, std::nullopt removes it.
    std::map<std::string, std::optional<std::string>> environment_changes;
    // The child's standard error goes into its standard output pipe;
    // read_stderr() then reports the end at once.
    bool merge_stderr = false;
    // The child reads /dev/null instead of a pipe; write_stdin() then fails.
    bool stdin_from_null = false;
    // The child's standard output and error go to /dev/null; the readers
    // report the end at once. For a child that is to be detached.
    bool discard_output = false;
};

// A running child. Neither copyable nor movable: reader threads hold on to it.
//
// Threads: write_stdin/close_stdin, read_stdout, read_stderr, poll, wait,
// wait_for, terminate and kill may be called from different threads at the
// same time; use one reader per stream. The destructor must not run while
// another thread is still inside one of them.
class Process {
public:
    // Starts argv[0] with the arguments argv[1..]. A program name without a
    // "/" is looked up in our PATH; a relative path with a "/" is taken from
    // our own working folder, not the child's.
    // Raises ValueError for an empty vector or a text holding a NUL byte,
    // NotFoundError when the program is missing or not executable or the
    // working folder does not exist, IoError for any other failure.
    explicit Process(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int pid() const { return _pid; }

    // Writes every byte, blocking while the pipe is full. Raises IoError when
    // the child has ended or stopped reading ("The program … is no longer
    // running.") or the input was closed. With `patience`, a pipe that stays
    // full that long, the child taking nothing, is an IoError too ("The
    // program … has not read its input for N seconds."); what had gone out
    // by then stays written.
    void write_stdin(std::string_view data,
                     std::optional<std::chrono::milliseconds> patience = std::nullopt);
    // The child sees the end of its input. Closing twice is harmless.
    void close_stdin();

    // Blocks until output is available or the stream ends, then returns what
    // one read gives (at most `max` bytes, never empty; a `max` of 0 counts
    // as 1); std::nullopt at the end of the stream. The stream ends when every
    // writer has closed it, or, after terminate() or kill(), once the rest of
    // what was written has been read, even when something that escaped the
    // child's process group still holds the pipe open.
    std::optional<std::string> read_stdout(std::size_t max = 65536);
    std::optional<std::string> read_stderr(std::size_t max = 65536);

    // Exit codes: the code the child exited with, or minus the signal number
    // when a signal ended it (SIGKILL gives -9). The code is remembered; the
    // child is reaped once, by whichever call sees it end first.
    std::optional<int> poll();
    int wait();
    std::optional<int> wait_for(std::chrono::milliseconds limit);

    // SIGTERM to the child's process group; after `grace`, or as soon as the
    // child has ended, SIGKILL to the group for whatever is left; then reaps.
    // Returns the exit code. Harmless when the child has already ended.
    int terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(1000));
    // SIGKILL to the child's process group, then reaps. Returns the exit code.
    int kill();

    // Lets the child outlive this object: the destructor then closes our
    // pipe ends (the child sees the end of its input) and leaves the child
    // running; it is reaped in the background when it ends. Start such a
    // child with discard_output: once our ends are closed, a write to its
    // output pipes would end it (and anything it started) with SIGPIPE.
    void detach() { _detached = true; }

private:
    friend struct RunAccess;

    // Where one stream's reads land: made on the first read, grown only for
    // a larger `max`, and touched by that stream's one reader alone.
    struct ReadBuffer {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    std::optional<std::string> _read(int fd, ReadBuffer& buffer, std::size_t max);
    std::optional<int> _try_reap();   // with _state_mutex held
    void _signal_group(int signal);   // with _state_mutex held
    void _wait_until_ended(std::chrono::milliseconds limit);
    void _release_readers();
    void _close_fds();

    std::string _program;
    int _pid = -1;
    int _stdin_fd = -1;
    int _stdout_fd = -1;
    int _stderr_fd = -1;
    // A pipe whose write end is closed once the child has been stopped, so
    // that blocked readers stop waiting for writers that may never go away.
    int _release_read_fd = -1;
    int _release_write_fd = -1;
    bool _detached = false;
    ReadBuffer _stdout_buffer;
    ReadBuffer _stderr_buffer;

    std::mutex _stdin_mutex;
    std::mutex _state_mutex;
    std::optional<int> _exit_code;
};

// No time limit for run().
inline constexpr std::chrono::milliseconds NO_TIME_LIMIT = std::chrono::milliseconds::max();

struct RunResult {
    // The exit code as Process::wait() gives it; after a time-out, that of the
    // killed child (normally -9).
    int exit_code = 0;
    std::string std_out;
    std::string std_err;
    bool timed_out = false;
};

// Runs a program to completion: feeds it `input` and then the end of its
// input, collects both output streams in full while it runs, and at `limit`
// kills its process group and reaps it. Start failures raise as for Process;
// a child that stops reading before it has taken all the input is not an
// error (its exit code tells). Input together with stdin_from_null is a
// ValueError.
RunResult run(const std::vector<std::string>& argv, const ProcessOptions& options,
              std::chrono::milliseconds limit, std::string_view input = {});

// What run() does on this thread while its program runs: `waiting` is
// called every few hundredths of a second until the program ends; nothing
// by default, and not within a run started from `waiting` itself. An empty
// function takes it away again.
void set_while_waiting(std::function<void()> waiting);

}  // namespace quill::platform
