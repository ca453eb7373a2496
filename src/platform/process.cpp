/*
 * Starts child programs with posix_spawn, feeds and reads them through pipes, and ends them
 * together with what they started. The Process constructor builds the pipes and spawns the child
 * as leader of its own process group, so that signals can reach the whole group. Reaping and
 * signalling share _state_mutex and the cached _exit_code: once the child is reaped, its number is
 * not signalled again. A separate release pipe wakes blocked readers after terminate or kill.
 * run() builds on Process and serves all the streams from one poll loop under a single deadline.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>
#include <utility>

#include "util/errors.h"

extern char** environ;

namespace quill::platform {
namespace {

std::string error_text(int error) { return std::generic_category().message(error); }

// A write to a child that has just ended must fail with EPIPE, not end us.
void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

// Sole owner of one descriptor, with -1 for none. The constructor of Process holds its pipes in
// these, so an exception at any step closes what was opened so far; release() hands the descriptor
// on without closing it.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : _fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }
    void reset(int fd = -1) {
        if (_fd >= 0) ::close(_fd);
        _fd = fd;
    }

private:
    int _fd = -1;
};

// Descriptors 0 to 2 may be free in our process (a program started with a
// closed standard stream). A pipe end placed there would be overwritten by
// the child's own redirections before it is used, so it is moved higher.
void move_above_stdio(Fd& fd) {
    if (fd.get() > 2) return;
    // F_DUPFD_CLOEXEC picks the lowest free number from 3 up and keeps the copy close-on-exec.
    // With 0 free, a pipe end at 0 may become 3, and reset() then closes 0.
    int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) throw IoError("A pipe for a program could not be created: " + error_text(errno) + ".");
    fd.reset(moved);
}

void make_pipe(Fd& read_end, Fd& write_end) {
    int ends[2];
    // Close-on-exec is set in the same call, so a program started by another thread at this moment
    // cannot inherit the ends.
    if (pipe2(ends, O_CLOEXEC) < 0) {
        throw IoError("A pipe for a program could not be created: " + error_text(errno) + ".");
    }
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    move_above_stdio(read_end);
    move_above_stdio(write_end);
}

void set_nonblocking(int fd) {
    // The flag belongs to the open file description, and the two ends of a pipe have separate
    // ones, so the child's end is not changed by this.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        throw IoError("A pipe for a program could not be set up: " + error_text(errno) + ".");
    }
}

// Arguments, folders and environment entries reach the system as C strings, which would silently
// end at a NUL; callers refuse such text instead.
bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Starts from the given environment, or from a copy of ours, and then applies the changes. A
// change with a value replaces the variable, one without a value removes it. Names that are empty
// or hold "=" or NUL raise ValueError, since they could not be told apart in a "name=value" entry.
std::vector<std::string> build_environment(const ProcessOptions& options) {
    std::vector<std::string> entries;
    auto check = [](const std::string& name, const std::string* value) {
        if (name.empty() || name.find('=') != std::string::npos || has_nul(name)) {
            throw ValueError("\"" + name + "\" cannot be used as the name of an environment variable.");
        }
        if (value && has_nul(*value)) {
            throw ValueError("The value of the environment variable " + name + " holds a NUL character.");
        }
    };
    if (options.environment) {
        for (const auto& [name, value] : *options.environment) {
            check(name, &value);
            entries.push_back(name + "=" + value);
        }
    } else {
        for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : options.environment_changes) {
        check(name, value ? &*value : nullptr);
        // The "=" belongs to the prefix, so that a change to PATH leaves an entry such as
        // PATH_EXTRA=1 alone.
        std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        if (value) entries.push_back(prefix + *value);
    }
    return entries;
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Turns a failed start into an exception. The error number alone does not tell a failed change of
// folder from a failed start of the program, as both can be ENOENT, so the folder is examined
// first and the program is blamed only when the folder is usable.
[[noreturn]] void raise_start_failure(int error, const std::string& program,
                                      const std::filesystem::path& folder) {
    if (!folder.empty() && !is_folder(folder)) {
        throw NotFoundError("The working folder " + folder.string() + " does not exist.");
    }
    if (!folder.empty() && access(folder.c_str(), X_OK) != 0) {
        throw IoError("The working folder " + folder.string() + " cannot be entered: " + error_text(errno) + ".");
    }
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        throw NotFoundError("The program " + program + " could not be found.");
    case EACCES:
    case EPERM:
        throw NotFoundError("The program " + program + " is not an executable program.");
    default:
        throw IoError("The program " + program + " could not be started: " + error_text(error) + ".");
    }
}

// Where a wait with `limit` ends; nothing when the limit is too far away to
// be reached.
std::optional<std::chrono::steady_clock::time_point> deadline_after(std::chrono::milliseconds limit) {
    auto now = std::chrono::steady_clock::now();
    auto room = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::time_point::max() - now);
    // Adding a huge limit such as milliseconds::max() to the present time would overflow, so it
    // counts as no deadline. A negative limit counts as zero and ends at once.
    if (limit >= room) return std::nullopt;
    return now + std::max(limit, std::chrono::milliseconds(0));
}

// A normal end gives its exit code, a death by signal the negated signal number: exit(3) becomes
// 3, SIGKILL becomes -9.
int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

}  // namespace

// Checks all texts before anything is opened, then makes the pipes, describes the child's setup
// and spawns it. An exception leaves no child behind, and the members take over the descriptors
// only after a successful start.
Process::Process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ignore_sigpipe();
    if (argv.empty() || argv[0].empty()) throw ValueError("No program was given to run.");
    _program = argv[0];
    for (const auto& argument : argv) {
        if (has_nul(argument)) {
            throw ValueError("An argument for the program " + _program + " holds a NUL character.");
        }
    }
    if (has_nul(options.working_folder.native())) {
        throw ValueError("The working folder for the program " + _program + " holds a NUL character.");
    }
    if (!options.working_folder.empty() && !is_folder(options.working_folder)) {
        throw NotFoundError("The working folder " + options.working_folder.string() + " does not exist.");
    }

    std::vector<std::string> environment;
    // Without changes the child is given our environment as it stands, and no copy is built.
    bool own_environment = options.environment || !options.environment_changes.empty();
    if (own_environment) environment = build_environment(options);

    // With a working folder the child changes folder before it starts the
    // program, so a relative path is fixed against ours first.
    bool search_path = _program.find('/') == std::string::npos;
    // With our folder at /home/u, "tools/x" becomes /home/u/tools/x, while a bare "x" is left to
    // the PATH search. The child still sees argv[0] as it was given.
    std::string exec_path = _program;
    if (!search_path) {
        std::error_code error;
        auto absolute = std::filesystem::absolute(_program, error);
        if (!error) exec_path = absolute.string();
    }

    Fd stdin_read, stdin_write, stdout_read, stdout_write, stderr_read, stderr_write;
    // Nothing is ever written to this pipe. Closing its write end is the signal: the read end then
    // reports a hang-up to each reader polling it.
    Fd release_read, release_write;
    if (!options.stdin_from_null) make_pipe(stdin_read, stdin_write);
    if (!options.discard_output) make_pipe(stdout_read, stdout_write);
    if (!options.discard_output && !options.merge_stderr) make_pipe(stderr_read, stderr_write);
    make_pipe(release_read, release_write);
    // Our read ends never block, so that a reader can watch the release pipe
    // as well; the child's ends stay blocking.
    if (stdout_read.get() >= 0) set_nonblocking(stdout_read.get());
    if (stderr_read.get() >= 0) set_nonblocking(stderr_read.get());
    // Our write end does not block either, so that a write can give up on a
    // child that takes nothing.
    if (stdin_write.get() >= 0) set_nonblocking(stdin_write.get());

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) throw IoError("The program " + _program + " could not be started.");
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        throw IoError("The program " + _program + " could not be started.");
    }
    int failed = 0;
    // Keeps the first failure and ignores later ones, so the setup can be written as a plain list
    // of steps; the spawn is skipped when any of them failed.
    auto step = [&failed](int result) {
        if (failed == 0 && result != 0) failed = result;
    };
    if (options.stdin_from_null) {
        step(posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0));
    } else {
        // The copy made by dup2 is not close-on-exec, so it survives the start of the program. The
        // sources all lie above 2, so no redirection overwrites the source of a later one.
        step(posix_spawn_file_actions_adddup2(&actions, stdin_read.get(), 0));
    }
    if (options.discard_output) {
        step(posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0));
        // Copies descriptor 1, so it has to follow the step that opens /dev/null there.
        step(posix_spawn_file_actions_adddup2(&actions, 1, 2));
    } else {
        step(posix_spawn_file_actions_adddup2(&actions, stdout_write.get(), 1));
        step(posix_spawn_file_actions_adddup2(&actions, options.merge_stderr ? stdout_write.get() : stderr_write.get(), 2));
    }
    if (!options.working_folder.empty()) {
        step(posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str()));
    }
    // Pipes are close-on-exec, but descriptors other code opened without it
    // must not reach the child either.
    step(posix_spawn_file_actions_addclosefrom_np(&actions, 3));

    // Our SIGPIPE is ignored and the calling thread may block signals; the
    // child starts with neither.
    sigset_t all_signals, no_signals;
    sigfillset(&all_signals);
    sigemptyset(&no_signals);
    step(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
    // Group 0 means a new group numbered like the child's pid, which is what lets _signal_group
    // address the child and its descendants as -_pid.
    step(posix_spawnattr_setpgroup(&attributes, 0));
    step(posix_spawnattr_setsigdefault(&attributes, &all_signals));
    step(posix_spawnattr_setsigmask(&attributes, &no_signals));

    // These arrays only point into argv and environment, which both outlive the spawn call; the
    // closing null pointer marks the end of each list.
    std::vector<char*> argument_pointers;
    for (const auto& argument : argv) argument_pointers.push_back(const_cast<char*>(argument.c_str()));
    argument_pointers.push_back(nullptr);
    std::vector<char*> environment_pointers;
    for (auto& entry : environment) environment_pointers.push_back(entry.data());
    environment_pointers.push_back(nullptr);
    char** envp = own_environment ? environment_pointers.data() : environ;

    pid_t pid = -1;
    if (failed == 0) {
        // Both calls return the error number instead of setting errno, so the result joins the
        // failures collected by step.
        failed = search_path
                     ? posix_spawnp(&pid, exec_path.c_str(), &actions, &attributes, argument_pointers.data(), envp)
                     : posix_spawn(&pid, exec_path.c_str(), &actions, &attributes, argument_pointers.data(), envp);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) raise_start_failure(failed, _program, options.working_folder);

    // From here the object owns our ends of the pipes. The child's ends close with their Fd
    // objects as the constructor returns; if we kept a write end open, the output would never come
    // to an end.
    _pid = pid;
    _stdin_fd = stdin_write.release();
    _stdout_fd = stdout_read.release();
    _stderr_fd = stderr_read.release();
    _release_read_fd = release_read.release();
    _release_write_fd = release_write.release();
}

// A detached child is left running and is only reaped, at once if it has ended or else by a thread
// that holds nothing but the pid, since this object is gone by then. Any other child is terminated
// and reaped before the descriptors are closed.
Process::~Process() {
    if (_detached) {
        std::lock_guard lock(_state_mutex);
        if (!_try_reap()) {
            try {
                std::thread([pid = _pid] {
                    int status;
                    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                    }
                }).detach();
            } catch (const std::system_error&) {
                // Without a thread the ended child stays a zombie until we end.
            }
        }
    } else {
        terminate();
    }
    _close_fds();
}

void Process::_close_fds() {
    for (int* fd : {&_stdin_fd, &_stdout_fd, &_stderr_fd, &_release_read_fd, &_release_write_fd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Writes all of the data or throws. The mutex is held throughout, so pieces from several threads
// do not mix and close_stdin waits for a write in progress. The patience applies to each wait for
// room, not to the whole: with 5 seconds, a child that takes some bytes every 4 seconds is never
// given up.
void Process::write_stdin(std::string_view data, std::optional<std::chrono::milliseconds> patience) {
    std::lock_guard lock(_stdin_mutex);
    if (_stdin_fd < 0) throw IoError("The input of the program " + _program + " is closed.");
    while (!data.empty()) {
        ssize_t written = ::write(_stdin_fd, data.data(), data.size());
        if (written >= 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The pipe is full: wait for the child to take some. A child that
            // has ended wakes the wait too, and the next write says so.
            int timeout = -1;
            if (patience) timeout = static_cast<int>(std::clamp<long long>(patience->count(), 0, INT_MAX));
            pollfd watched{_stdin_fd, POLLOUT, 0};
            int ready = ::poll(&watched, 1, timeout);
            if (ready < 0 && errno != EINTR) {
                throw IoError("Writing to the program " + _program + " failed: " + error_text(errno) + ".");
            }
            if (ready == 0) {
                // A result of 0 needs a finite timeout, so patience is set here. It is rounded to
                // whole seconds and is at least one: 1,500 ms reads as 2 seconds, 200 ms as 1.
                long long seconds = std::max<long long>(1, (patience->count() + 500) / 1000);
                throw IoError("The program " + _program + " has not read its input for " + std::to_string(seconds) +
                              (seconds == 1 ? " second." : " seconds."));
            }
            continue;
        }
        if (errno == EPIPE) throw IoError("The program " + _program + " is no longer running.");
        throw IoError("Writing to the program " + _program + " failed: " + error_text(errno) + ".");
    }
}

void Process::close_stdin() {
    std::lock_guard lock(_stdin_mutex);
    if (_stdin_fd >= 0) ::close(_stdin_fd);
    _stdin_fd = -1;
}

std::optional<std::string> Process::read_stdout(std::size_t max) { return _read(_stdout_fd, _stdout_buffer, max); }

std::optional<std::string> Process::read_stderr(std::size_t max) { return _read(_stderr_fd, _stderr_buffer, max); }

// Gives the next piece of output, or nothing once the stream has ended. It reads first and polls
// only when the pipe is empty, so output already waiting is handed over before a release is
// heeded. The buffer is kept between calls, so a stream must have only one reader at a time.
std::optional<std::string> Process::_read(int fd, ReadBuffer& buffer, std::size_t max) {
    if (fd < 0) return std::nullopt;
    // A read of 0 bytes returns 0, which would look like the end of the stream.
    max = std::max<std::size_t>(max, 1);
    if (buffer.size < max) {
        // Not zero-filled: only the bytes a read gives are ever copied out.
        buffer.bytes.reset(new char[max]);
        buffer.size = max;
    }
    bool released = false;
    for (;;) {
        ssize_t count = ::read(fd, buffer.bytes.get(), max);
        if (count > 0) return std::string(buffer.bytes.get(), static_cast<std::size_t>(count));
        if (count == 0) return std::nullopt;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            throw IoError("Reading the output of the program " + _program + " failed: " + error_text(errno) + ".");
        }
        // The child has been stopped and everything it wrote has been read.
        if (released) return std::nullopt;
        // A descendant outside the group can hold the write end open after the child is gone, so
        // the end of the stream may never come; the release pipe ends the wait in that case.
        pollfd watched[2] = {{fd, POLLIN, 0}, {_release_read_fd, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
            throw IoError("Reading the output of the program " + _program + " failed: " + error_text(errno) + ".");
        }
        // One more read follows before giving up, as output may have arrived just before the
        // release. After an interrupted poll, revents is still 0 from the initialisation.
        if (watched[1].revents != 0) released = true;
    }
}

// Callers hold _state_mutex. The first success is cached, and later calls answer from the cache
// without asking the system about a pid that may have been reused.
std::optional<int> Process::_try_reap() {
    if (_exit_code) return _exit_code;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(_pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return std::nullopt;
    // ECHILD: something outside this class reaped the child; its code is lost.
    _exit_code = result < 0 ? -1 : decode_status(status);
    return _exit_code;
}

void Process::_signal_group(int signal) {
    if (_exit_code) return;  // reaped: the numbers may already belong to others
    // The group may be missing when the child has moved to another one; the child alone is then
    // signalled. An ended child that is not yet reaped still keeps its number reserved.
    if (::kill(-_pid, signal) < 0 && errno == ESRCH) ::kill(_pid, signal);
}

std::optional<int> Process::poll() {
    std::lock_guard lock(_state_mutex);
    return _try_reap();
}

int Process::wait() {
    for (;;) {
        {
            std::lock_guard lock(_state_mutex);
            if (auto code = _try_reap()) return *code;
        }
        // Waits without reaping, so that reaping stays under the mutex and the
        // pid cannot be reused while another thread may still signal it.
        siginfo_t info{};
        // After EINTR or ECHILD the loop goes round at once; with ECHILD, _try_reap then records
        // -1 and the wait ends. Any other error pauses briefly, so that the loop does not spin.
        if (waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOWAIT) < 0 && errno != EINTR &&
            errno != ECHILD) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

std::optional<int> Process::wait_for(std::chrono::milliseconds limit) {
    auto deadline = deadline_after(limit);
    if (!deadline) return wait();
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        {
            std::lock_guard lock(_state_mutex);
            if (auto code = _try_reap()) return code;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= *deadline) return std::nullopt;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, *deadline - now));
        // The naps run 1, 2, 4, 8, 16 and then 20 ms: a short program is noticed quickly, a long
        // one costs little. The child is checked before the deadline, so a limit of zero still
        // gives one look.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// Returns when the child has ended or the limit is over, without saying which and without reaping.
// terminate depends on that: the unreaped child keeps the group number reserved for the SIGKILL
// that follows.
void Process::_wait_until_ended(std::chrono::milliseconds limit) {
    auto deadline = deadline_after(limit);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        {
            std::lock_guard lock(_state_mutex);
            if (_exit_code) return;
        }
        siginfo_t info{};
        int result = waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // With WNOHANG, waitid also returns 0 when nothing has ended; si_pid then stays 0, so the
        // pid has to be compared too.
        if ((result == 0 && info.si_pid == _pid) || (result < 0 && errno == ECHILD)) return;
        auto now = std::chrono::steady_clock::now();
        if (deadline && now >= *deadline) return;
        auto nap = deadline ? std::min<std::chrono::steady_clock::duration>(pause, *deadline - now)
                            : std::chrono::steady_clock::duration(pause);
        std::this_thread::sleep_for(nap);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void Process::_release_readers() {
    std::lock_guard lock(_state_mutex);
    if (_release_write_fd >= 0) ::close(_release_write_fd);
    _release_write_fd = -1;
}

// Asks the group to end, waits up to the grace, kills what is left of it, and only then reaps.
// Reaping earlier would make _signal_group skip the SIGKILL and leave descendants running. A child
// that ended by itself keeps its own exit code, and for one already reaped the cached code is
// returned.
int Process::terminate(std::chrono::milliseconds grace) {
    {
        std::lock_guard lock(_state_mutex);
        _signal_group(SIGTERM);
    }
    _wait_until_ended(grace);
    {
        // The child is gone or past its grace; whatever it started goes too.
        std::lock_guard lock(_state_mutex);
        _signal_group(SIGKILL);
    }
    int code = wait();
    // Done after the child has ended, so that a reader released by this still finds everything the
    // child wrote.
    _release_readers();
    return code;
}

int Process::kill() {
    {
        std::lock_guard lock(_state_mutex);
        _signal_group(SIGKILL);
    }
    int code = wait();
    _release_readers();
    return code;
}

// run() works on the descriptors directly: it must never block on one stream
// while the child waits on another.
struct RunAccess {
    static int stdin_fd(Process& process) { return process._stdin_fd; }
    static int stdout_fd(Process& process) { return process._stdout_fd; }
    static int stderr_fd(Process& process) { return process._stderr_fd; }
};

namespace {

// This thread's work while run() waits, and whether it is being done.
thread_local std::function<void()> while_waiting;
// Keeps a run() called from within the waiting work from starting that work again inside itself.
thread_local bool inside_waiting = false;

// How long run() waits at most before its thread's work comes again.
constexpr int WAITING_INTERVAL_MS = 20;

// Appends what can be read now (one read, or all there is when `all`);
// false once the stream has ended.
bool take_ready(int fd, std::string& into, const std::string& program, bool all) {
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            if (all) continue;
            return true;
        }
        if (count == 0) return false;
        if (errno == EINTR) continue;
        // The pipe is empty but still open. This also ends a full drain when a process outside the
        // killed group holds the write end.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        throw IoError("Reading the output of the program " + program + " failed: " + error_text(errno) + ".");
    }
}

}  // namespace

// Feeds the input and collects both outputs in one thread until every stream is closed, then waits
// for the child with what is left of the limit. The deadline is set before the start, so starting
// counts too. If anything throws on the way, the destructor of Process deals with the child.
RunResult run(const std::vector<std::string>& argv, const ProcessOptions& options,
              std::chrono::milliseconds limit, std::string_view input) {
    if (options.stdin_from_null && !input.empty()) {
        throw ValueError("Input cannot be given to a program that reads its input from /dev/null.");
    }
    auto deadline = deadline_after(limit);
    Process process(argv, options);
    const std::string& program = argv[0];
    RunResult result;

    int in_fd = RunAccess::stdin_fd(process);
    if (input.empty()) {
        // Closing the input at once lets a child that reads it see the end instead of waiting for
        // data.
        process.close_stdin();
        in_fd = -1;
    } else {
        set_nonblocking(in_fd);
    }
    int out_fd = RunAccess::stdout_fd(process);
    int err_fd = RunAccess::stderr_fd(process);
    const bool wait_working = while_waiting && !inside_waiting;

    while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, so that 0.4 ms left still waits 1 ms; rounding down would give 0 and
            // report a timeout too early.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                result.timed_out = true;
                break;
            }
            timeout = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
        }
        pollfd watched[3];
        nfds_t count = 0;
        for (int fd : {out_fd, err_fd}) {
            if (fd >= 0) watched[count++] = {fd, POLLIN, 0};
        }
        if (in_fd >= 0) watched[count++] = {in_fd, POLLOUT, 0};
        if (wait_working) {
            // The wait is capped so that the work comes round again: with 500 ms left, poll waits
            // at most 20. A poll that ends without events just starts the next round, which checks
            // the deadline anew.
            timeout = timeout < 0 ? WAITING_INTERVAL_MS : std::min(timeout, WAITING_INTERVAL_MS);
            inside_waiting = true;
            try {
                while_waiting();
            } catch (...) {
                inside_waiting = false;
                throw;
            }
            inside_waiting = false;
        }
        int ready = ::poll(watched, count, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw IoError("Waiting for the program " + program + " failed: " + error_text(errno) + ".");
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].revents == 0) continue;
            int fd = watched[i].fd;
            if (fd == out_fd) {
                // One read per round keeps a busy stream from holding up the other stream, the
                // input or the deadline check.
                if (!take_ready(fd, result.std_out, program, false)) out_fd = -1;
            } else if (fd == err_fd) {
                if (!take_ready(fd, result.std_err, program, false)) err_fd = -1;
            } else {
                ssize_t written = ::write(fd, input.data(), std::min<std::size_t>(input.size(), 65536));
                if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
                // A child may stop reading before it has had all its input. Unlike in write_stdin
                // this is no error here: the rest is dropped, and the output and exit code still
                // count.
                bool stopped_reading = written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK;
                if (input.empty() || stopped_reading) {
                    process.close_stdin();
                    in_fd = -1;
                }
            }
        }
    }

    std::optional<int> code;
    if (!result.timed_out) {
        // A child can close its streams and keep running, so the limit still applies: of 1,000 ms
        // with 700 used, up to 300 remain. Without a deadline the wait is open-ended.
        code = deadline ? process.wait_for(std::chrono::ceil<std::chrono::milliseconds>(
                              std::max(*deadline - std::chrono::steady_clock::now(),
                                       std::chrono::steady_clock::duration::zero())))
                        : process.wait();
        result.timed_out = !code;
    }
    if (result.timed_out) {
        code = process.kill();
        // The group is dead; what it wrote is in the pipes already.
        if (out_fd >= 0) take_ready(out_fd, result.std_out, program, true);
        if (err_fd >= 0) take_ready(err_fd, result.std_err, program, true);
    }
    // The code is set on both ways here, by the wait that succeeded or by kill() after a timeout.
    result.exit_code = *code;
    return result;
}

// Applies to later run() calls of the calling thread only; an empty function turns the work off.
void set_while_waiting(std::function<void()> waiting) { while_waiting = std::move(waiting); }

}  // namespace quill::platform
