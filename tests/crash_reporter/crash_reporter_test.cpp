/*
 * Follows a failure through the crash reporter without a real window: from the captured exception
 * to the report's fields, on to the JSON post, and through the consent dialog and the failure
 * hooks that start it. FakeCrashToolkit plays the dialogs, keeps a list of what happened and holds
 * queued work until the test runs it. Endpoint and LocalServer stand at the other end of the
 * network and count what reaches them. Tests that install hooks build on HooksKept, because the
 * hooks are shared by the whole process. Death tests at the end cover failures that no guard
 * catches.
 */
#include "crash_reporter/crash_reporter.h"

#include <sys/utsname.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crash_reporter/fake_toolkit.h"
#include "crash_reporter/report_endpoint.h"
#include "platform/failure_hooks.h"
#include "platform/threads.h"
#include "support/http_server.h"
#include "util/errors.h"

// Outside any anonymous namespace, so that the trace can name them.
namespace quill::crash_test {

// The three steps call one another so that a trace has a known order to check. None may be
// inlined, or its frame would be missing.
[[gnu::noinline]] void innermost_step() { throw IoError("The story file could not be read."); }
[[gnu::noinline]] void middle_step() {
    innermost_step();
    // Something must be left to do after the call. If the call came last, the compiler could turn
    // it into a jump, and this function would no longer be on the stack when the error is made.
    std::atomic_signal_fence(std::memory_order_seq_cst);  // no tail call
}
[[gnu::noinline]] void outermost_step() {
    middle_step();
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
// A standard exception keeps no trace of its own, so what its report can show depends on where the
// stack is looked at. The IoError above is traced to the place where it was made.
[[gnu::noinline]] void throws_runtime_error() { throw std::runtime_error("plain failure"); }

}  // namespace quill::crash_test

namespace quill {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::FakeCrashToolkit;
using testing_support::Endpoint;
using testing_support::LocalServer;

// In the order they are sent. The first 11 come from build_report; the last two hold what the user
// typed and are added once the user has consented.
const std::vector<std::string> REPORT_KEYS = {
    "application", "version",  "timestamp_utc", "context", "exception_type", "exception_message", "traceback",
    "compiler_version", "platform", "machine", "wx_version", "email", "user_description"};

std::vector<std::string> keys_of(const CrashReport& report) {
    std::vector<std::string> keys;
    // The order of the keys is kept because the report is an ordered JSON object. A plain
    // nlohmann::json would sort them, and the comparisons below would say nothing about the order
    // sent.
    for (const auto& item : report.items()) keys.push_back(item.key());
    return keys;
}

ExcInfo caught(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        // Must be called inside the handler: once it is left, there is no current exception to
        // describe.
        return platform::current_failure();
    }
    // A body that does not throw gives an empty ExcInfo, which a report shows as "Unknown".
    return {};
}

// The hooks in force before a test are put back after it.
class HooksKept : public ::testing::Test {
protected:
    // Copies are kept for each test, since a hook left behind would run in every later test of
    // this process.
    void SetUp() override {
        _process = platform::process_failure_hook();
        _thread = platform::thread_failure_hook();
    }
    // Runs even when an assertion ended the test early, so the hooks cannot leak from a failed
    // test.
    void TearDown() override {
        platform::set_process_failure_hook(_process);
        platform::set_thread_failure_hook(_thread);
    }

private:
    platform::ProcessFailureHook _process;
    platform::ThreadFailureHook _thread;
};

// ---------------------------------------------------------------- the report

struct ReportCase {
    const char* name;
    std::function<void()> failure;  // nothing: no failure
    std::string type;
    std::string message;
    // Outermost first, and only the frames that matter: others may stand between them in the
    // trace.
    std::vector<std::string> frames_in_order;
    // Without its newline, which the test adds.
    std::string last_line;
};

// GoogleTest calls this to print a parameter. Without it, the output would be the raw bytes of the
// structure.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class BuildReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BuildReport, NamesTheFailureAndTracesItOutermostFirst) {
    const ReportCase& c = GetParam();
    CrashReporter reporter("https://reports.example.org/logerrors.php", "Quillmere", "2.1");
    // The case without a failure calls build_report with no arguments at all, which also tests the
    // defaults: an empty context and an unknown failure.
    CrashReport report = c.failure ? reporter.build_report(caught(c.failure), "context text") : reporter.build_report();

    std::vector<std::string> first_eleven(REPORT_KEYS.begin(), REPORT_KEYS.begin() + 11);
    EXPECT_THAT(keys_of(report), ElementsAreArray(first_eleven));
    // Every value is text, "Unavailable" included, so whoever receives the report has one type to
    // read.
    for (const auto& item : report.items()) EXPECT_TRUE(item.value().is_string()) << item.key();
    EXPECT_EQ(report["application"], "Quillmere");
    EXPECT_EQ(report["version"], "2.1");
    EXPECT_EQ(report["context"], c.failure ? "context text" : "");
    EXPECT_EQ(report["exception_type"], c.type);
    EXPECT_EQ(report["exception_message"], c.message);
    EXPECT_EQ(report["compiler_version"], __VERSION__);
    // Asks the system afresh, so the expected machine and release are those of whatever computer
    // runs the test.
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    EXPECT_EQ(report["machine"], system.machine);
    EXPECT_THAT(report["platform"].get<std::string>(), HasSubstr(system.release));
    EXPECT_EQ(report["wx_version"], "Unavailable") << "no toolkit was handed in";

    const std::string trace = report["traceback"];
    std::size_t at = 0;
    for (const std::string& frame : c.frames_in_order) {
        // Each search starts where the last frame was found, so a frame that stands too early in
        // the trace counts as missing. The names differ from one another, so one place cannot
        // serve for two of them.
        std::size_t found = trace.find(frame, at);
        ASSERT_NE(found, std::string::npos) << frame << " missing or out of order in:\n" << trace;
        at = found;
    }
    // Cuts the innermost frame's line out of the trace. With the frames "a" and "b" and a last
    // line "X", the trace is "a\nb\nX\n", 6 characters: the search from 6 - 1 - 2 = 3 finds the
    // newline after "b", the next one finds the newline before it, and the piece between is "\nb".
    if (c.type == "IoError") {
        // The error's own making is no frame of interest: where it was made is the innermost.
        const std::size_t end_of_frames = trace.rfind('\n', trace.size() - c.last_line.size() - 2);
        const std::size_t start_of_innermost = trace.rfind('\n', end_of_frames - 1);
        EXPECT_THAT(trace.substr(start_of_innermost, end_of_frames - start_of_innermost),
                    HasSubstr("crash_test::innermost_step()"))
            << trace;
    }
    // Checked before the subtraction below: the sizes are unsigned, and a trace that is too short
    // would wrap around to a huge position.
    ASSERT_GE(trace.size(), c.last_line.size() + 1);
    EXPECT_EQ(trace.substr(trace.size() - c.last_line.size() - 1), c.last_line + "\n") << trace;
    if (!c.failure) {
        EXPECT_EQ(trace, "Traceback (outermost call first):\nUnknown\n") << "no call frames";
    }
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildReport,
    ::testing::Values(
        ReportCase{"io_error_three_calls_deep", crash_test::outermost_step, "IoError", "The story file could not be read.",
                   {"crash_test::outermost_step()", "crash_test::middle_step()", "crash_test::innermost_step()"},
                   "IoError: The story file could not be read."},
        // Where it was caught: the test body is on the stack, the thrower is not.
        ReportCase{"runtime_error", crash_test::throws_runtime_error, "runtime_error", "plain failure",
                   {"main", "testing::Test::Run()"}, "runtime_error: plain failure"},
        ReportCase{"no_failure", nullptr, "Unknown", "", {}, "Unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildReport, StampsTheTimeInUtcWithMicrosecondsOnlyWhenThereAreAny) {
    CrashReporter reporter("https://reports.example.org/logerrors.php", "Quillmere", "2.1");
    // A fixed moment passed in as the third argument, so the text can be compared exactly and does
    // not depend on the clock or the time zone.
    const auto second = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{5} +
                        std::chrono::minutes{6} + std::chrono::seconds{7};
    EXPECT_EQ(reporter.build_report(ExcInfo{}, "", second)["timestamp_utc"], "2026-03-04T05:06:07+00:00");
    // The fraction is padded to six digits: 123 microseconds are .000123, while a whole second has
    // no fraction at all.
    EXPECT_EQ(reporter.build_report(ExcInfo{}, "", second + std::chrono::microseconds{123})["timestamp_utc"],
              "2026-03-04T05:06:07.000123+00:00");
}

TEST(BuildReport, AsksTheToolkitForItsVersion) {
    CrashReporter reporter("https://reports.example.org/logerrors.php", "Quillmere", "2.1");
    // Shared with the reporter. Without a toolkit the field says "Unavailable", as the test of the
    // report's fields checks.
    auto toolkit = std::make_shared<FakeCrashToolkit>();
    reporter.use_toolkit(toolkit);
    EXPECT_EQ(reporter.build_report(ExcInfo{})["wx_version"], "wxFake 1.0");
}

// ---------------------------------------------------------------- the post

CrashReport full_report(CrashReporter& reporter) {
    CrashReport report = reporter.build_report(ExcInfo{}, "Uncaught main-thread exception");
    // New keys go to the end of an ordered object, so setting the email first and the description
    // second puts them in the twelfth and thirteenth place, as REPORT_KEYS has them.
    report["email"] = "a@b.c";
    report["user_description"] = "Opening a story.";
    return report;
}

TEST(Post, TheEndpointGetsTheThirteenKeysInOrderAsJson) {
    Endpoint endpoint;
    CrashReporter reporter(endpoint.url(), "Quillmere", "2.1");
    EXPECT_TRUE(reporter.post(full_report(reporter)));
    EXPECT_EQ(endpoint.requests, 1);
    EXPECT_EQ(endpoint.content_type, "application/json");
    const auto received = endpoint.last();
    // Compared as received, after the trip through text, so this covers the order on the wire and
    // not only the one in memory.
    EXPECT_THAT(keys_of(received), ElementsAreArray(REPORT_KEYS));
    EXPECT_EQ(received["email"], "a@b.c");
}

TEST(Post, AnErrorStatusIsAFailure) {
    for (int status : {400, 500}) {
        Endpoint endpoint(status);
        CrashReporter reporter(endpoint.url(), "Quillmere", "2.1");
        EXPECT_FALSE(reporter.post(full_report(reporter))) << status;
        // A failed post is not repeated, not even after a server error that might pass.
        EXPECT_EQ(endpoint.requests, 1) << "asked once, not again";
    }
}

TEST(Post, NoConnectionAFailedHandshakeOrSilenceIsAFailure) {
    std::string closed;
    {
        // Started only to be given a port. The server ends with this block, so the address is well
        // formed but nothing listens there any more.
        LocalServer gone;
        gone.start();
        closed = gone.url("/logerrors.php");
    }
    CrashReporter to_closed(closed, "Quillmere", "2.1", 1);
    EXPECT_FALSE(to_closed.post(full_report(to_closed)));

    LocalServer silent;
    silent.server().Post("/logerrors.php", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back until the test lets it go. The connection is accepted, so only a
        // time limit can end the post.
        silent.wait_for_release();
        res.set_content("late", "text/plain");
    });
    silent.start();
    CrashReporter to_silent(silent.url("/logerrors.php"), "Quillmere", "2.1", 1);
    EXPECT_FALSE(to_silent.post(full_report(to_silent)));
    // Comes after the post has returned, so the failure above was the reporter's own giving up.
    // The handler needs it to finish before the server can be taken down.
    silent.release();

    LocalServer self_signed(testing_support::self_signed_https_server());
    // Atomic, because the handler runs on the server's thread while the test reads the count on
    // its own.
    std::atomic<int> reached{0};
    self_signed.server().Post("/logerrors.php", [&](const httplib::Request&, httplib::Response&) { ++reached; });
    self_signed.start();
    CrashReporter to_self_signed(self_signed.url("/logerrors.php", "https"), "Quillmere", "2.1", 2);
    EXPECT_FALSE(to_self_signed.post(full_report(to_self_signed)));
    // A false result alone could also come from a post that was made and then failed. The count
    // shows that the handshake stopped it before any of the report was handed over.
    EXPECT_EQ(reached, 0) << "nothing handed over without a verified certificate";
}

TEST(Post, OnlyHttpsLeavesTheMachineAndNothingElseIsTried) {
    Endpoint endpoint;
    const std::string port = std::to_string(endpoint.local.port());
    // The addresses with a port use one that really answers, so a request that slips through is
    // counted. Two only look like loopback: in the fourth, what stands before the "@" is a user
    // name and the host is localhost, and in the fifth the number is the start of a longer domain
    // name. Comparing only the beginning of the address would let both through.
    for (const std::string& url : {"ftp://127.0.0.1:" + port + "/logerrors.php", std::string("file:///etc/hostname"),
                                   "http://localhost:" + port + "/logerrors.php",
                                   "http://127.0.0.1@localhost:" + port + "/logerrors.php",
                                   "http://127.0.0.1.example.org:" + port + "/logerrors.php",
                                   std::string("not a url")}) {
        CrashReporter reporter(url, "Quillmere", "2.1", 2);
        EXPECT_FALSE(reporter.post(full_report(reporter))) << url;
    }
    EXPECT_EQ(endpoint.requests, 0);
}

TEST(Post, ALoopbackEndpointMayNotRedirectToPlainHttp) {
    LocalServer local;
    std::atomic<int> followed{0};
    local.server().Post("/logerrors.php", [&](const httplib::Request&, httplib::Response& res) {
        // Status 307 keeps the method and the body, so a client that followed it would post the
        // whole report again to the new address. The second handler counts whether that happens.
        res.set_redirect(local.url("/elsewhere"), 307);
    });
    local.server().Post("/elsewhere", [&](const httplib::Request&, httplib::Response&) { ++followed; });
    local.start();
    CrashReporter reporter(local.url("/logerrors.php"), "Quillmere", "2.1", 2);
    // The redirect itself counts as a failed post, even though it leads back to the same server.
    EXPECT_FALSE(reporter.post(full_report(reporter)));
    EXPECT_EQ(followed, 0);
}

// ---------------------------------------------------------------- asking

class AskAndPost : public HooksKept {
protected:
    // The order of these members matters: the reporter's initialiser asks the endpoint for its
    // address, so the endpoint has to be built before it.
    Endpoint endpoint;
    std::shared_ptr<FakeCrashToolkit> toolkit = std::make_shared<FakeCrashToolkit>();
    CrashReporter reporter{endpoint.url(), "Quillmere", "2.1", 2};

    void SetUp() override {
        // The base class saves the hooks first, before a test can change them.
        HooksKept::SetUp();
        reporter.use_toolkit(toolkit);
    }
    nlohmann::ordered_json received() { return endpoint.last(); }
};

TEST_F(AskAndPost, ConsentSendsTheTrimmedFieldsAndEachWayOutClearsTheFlag) {
    // The fake dialog answers at once with these values, so the call below runs from the question
    // to the post without an event loop.
    toolkit->send = true;
    toolkit->typed_email = "  a@b.c  ";
    toolkit->typed_description = "\tOpened a story.\n";
    EXPECT_TRUE(reporter.ask_and_post(caught(crash_test::outermost_step), "Uncaught main-thread exception"));
    EXPECT_EQ(received()["email"], "a@b.c");
    EXPECT_EQ(received()["user_description"], "Opened a story.");
    EXPECT_EQ(received()["context"], "Uncaught main-thread exception");
    EXPECT_FALSE(reporter.report_dialog_open());

    // Declined: nothing sent, nothing shown after it.
    toolkit->send = false;
    // A refusal gives false just as a failed post does. What tells them apart is that no request
    // was made and no "not sent" message was shown.
    EXPECT_FALSE(reporter.ask_and_post(ExcInfo{}, "x"));
    EXPECT_EQ(endpoint.requests, 1);
    EXPECT_EQ(toolkit->not_sent, 0);
    EXPECT_FALSE(reporter.report_dialog_open());

    // The dialog cannot be built: the failure goes on, the flag is cleared.
    toolkit->fail_to_build_dialog = true;
    // The error leaves ask_and_post, so the flag has to be cleared on the way out as well. If it
    // stayed set, all later failures would be dropped as if a dialog were still up.
    EXPECT_THROW(reporter.ask_and_post(ExcInfo{}, "x"), Error);
    EXPECT_FALSE(reporter.report_dialog_open());
    toolkit->fail_to_build_dialog = false;
    EXPECT_FALSE(reporter.ask_and_post(ExcInfo{}, "x"));
    // The first consent, the refusal and the attempt after the failed one. The dialog that could
    // not be built is not counted.
    EXPECT_EQ(toolkit->dialogs, 3) << "the next failure is offered again";
}

TEST_F(AskAndPost, AFailedPostSaysSoAndEmptyFieldsAreSentEmpty) {
    // Port 1 on the IPv6 loopback address, where nothing is expected to listen: the address is an
    // accepted one, and the post fails on the connection.
    CrashReporter failing("http://[::1]:1/logerrors.php", "Quillmere", "2.1", 1);
    failing.use_toolkit(toolkit);
    toolkit->send = true;
    // Only spaces, so nothing remains after trimming. The field is still sent, as an empty text,
    // and so is the description that was never filled in.
    toolkit->typed_email = "   ";
    EXPECT_FALSE(failing.ask_and_post(ExcInfo{}, "x"));
    EXPECT_EQ(toolkit->not_sent, 1);
    EXPECT_FALSE(failing.report_dialog_open());

    EXPECT_TRUE(reporter.ask_and_post(ExcInfo{}, "x"));
    EXPECT_EQ(received()["email"], "");
    EXPECT_EQ(received()["user_description"], "");
}

TEST_F(AskAndPost, ASecondFailureWhileTheDialogIsUpIsDropped) {
    // Starts as true, so that it can be false only if the inner call really ran and returned.
    bool second = true;
    // Runs while the first dialog is up, so the same reporter is entered a second time on the same
    // thread. It must return at once: waiting for the first dialog to close would never end.
    toolkit->while_shown = [&] { second = reporter.ask_and_post(ExcInfo{}, "second"); };
    EXPECT_FALSE(reporter.ask_and_post(ExcInfo{}, "first"));
    EXPECT_FALSE(second);
    EXPECT_EQ(toolkit->dialogs, 1);
}

TEST_F(AskAndPost, WithoutAnApplicationOneIsMadeForTheAttemptAndEndedLast) {
    // As when a failure comes before the program has set up its toolkit, or after it has been
    // taken down.
    toolkit->application = false;
    bool open_when_ended = true;
    toolkit->while_shown = [&] { EXPECT_TRUE(reporter.report_dialog_open()); };
    EXPECT_FALSE(reporter.ask_and_post(ExcInfo{}, "x"));
    open_when_ended = reporter.report_dialog_open();
    // The dialog is destroyed before the application ends, since a window must not outlive the
    // toolkit it belongs to.
    EXPECT_THAT(toolkit->events,
                ElementsAreArray({"application made", "dialog shown", "dialog destroyed", "application ended"}));
    EXPECT_FALSE(open_when_ended);
}

TEST_F(AskAndPost, OffTheMainThreadNothingIsShownAndTheTraceGoesToStandardError) {
    toolkit->application = false;
    int previous = 0;
    // Set before the reporter's hooks are installed, so that it becomes the saved hook to which
    // the failure is passed on.
    platform::set_thread_failure_hook([&](const platform::ThreadFailure&) { ++previous; });
    reporter.install_exception_hooks(true);
    ::testing::internal::CaptureStderr();
    // start_thread catches what leaves the body and gives it to the thread hook together with the
    // thread's name. A bare std::thread would end the process.
    std::thread worker = platform::start_thread("story reader", [] { crash_test::outermost_step(); });
    // The hook has finished writing once the thread is joined, so the captured text is complete.
    worker.join();
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(toolkit->dialogs, 0);
    EXPECT_TRUE(toolkit->events.empty()) << "no application made off the main thread";
    EXPECT_EQ(previous, 1);
    EXPECT_THAT(written, HasSubstr("Uncaught worker-thread exception: story reader"));
    EXPECT_THAT(written, HasSubstr("crash_test::outermost_step()"));
    EXPECT_THAT(written, HasSubstr("IoError: The story file could not be read."));
}

// ---------------------------------------------------------------- the hooks

TEST_F(AskAndPost, InstalledTwiceOneFailureGivesOneDialogAndOneCallOfTheFirstSavedHook) {
    // The flag decides whether the earlier process hook also runs after the dialog. The dialog
    // itself comes up either way.
    for (bool show : {true, false}) {
        int previous_process = 0;
        int previous_thread = 0;
        platform::set_process_failure_hook([&](const ExcInfo&) { ++previous_process; });
        platform::set_thread_failure_hook([&](const platform::ThreadFailure&) { ++previous_thread; });
        const int dialogs_before = toolkit->dialogs;
        reporter.install_exception_hooks(show);
        // The second call must not save the reporter's own hook as the earlier one. It would then
        // call itself, or the first hook would be lost and could not be put back.
        reporter.install_exception_hooks(show);

        report_main_thread_exception(std::make_exception_ptr(std::runtime_error("one")));
        EXPECT_EQ(toolkit->dialogs, dialogs_before + 1) << show;
        EXPECT_EQ(previous_process, show ? 1 : 0);

        // Takes both hooks back although they were installed twice. This also readies the reporter
        // for the next round, which saves a new pair of hooks.
        reporter.uninstall_exception_hooks();
        report_main_thread_exception(std::make_exception_ptr(std::runtime_error("two")));
        report_thread_exception("reader", std::make_exception_ptr(std::runtime_error("three")));
        EXPECT_EQ(toolkit->dialogs, dialogs_before + 1) << "the saved hooks are back in force";
        // One call for the failure after the uninstall, plus the one from before it when the flag
        // was true: 2 or 1.
        EXPECT_EQ(previous_process, show ? 2 : 1);
        EXPECT_EQ(previous_thread, 1);
    }
}

TEST_F(AskAndPost, UninstallingWithoutInstallingChangesNothing) {
    int previous = 0;
    platform::set_process_failure_hook([&](const ExcInfo&) { ++previous; });
    // With nothing saved there is nothing to put back. Setting an empty hook here would silence
    // the one that is in force.
    reporter.uninstall_exception_hooks();
    report_main_thread_exception(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(previous, 1);
}

TEST_F(AskAndPost, AWorkersFailureIsQueuedForTheGuiThreadWithTheThreadsName) {
    int previous = 0;
    platform::set_thread_failure_hook([&](const platform::ThreadFailure&) { ++previous; });
    reporter.install_exception_hooks(true);
    toolkit->send = true;
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
             {"protocol reader", "Uncaught worker-thread exception: protocol reader"},
             {"", "Uncaught worker-thread exception: unknown"}}) {
        const int dialogs_before = toolkit->dialogs;
        report_thread_exception(name, std::make_exception_ptr(std::runtime_error("worker")));
        // Although this call is made on the test's main thread, nothing is shown yet: a failure
        // reported as a worker's is always queued for the GUI thread.
        EXPECT_EQ(toolkit->dialogs, dialogs_before) << "not on the failing thread";
        ASSERT_EQ(toolkit->queued.size(), 1u);
        // Stands for the GUI thread getting to its queue. It also empties the queue, so the next
        // round finds exactly one entry again.
        toolkit->run_queued();
        EXPECT_EQ(received()["context"], expected);
    }
    // The earlier thread hook is called once for each failure, whether or not the thread had a
    // name.
    EXPECT_EQ(previous, 2);
    EXPECT_EQ(toolkit->dialogs, 2);
}

TEST_F(AskAndPost, AFailingAttemptEndsTheProcessHookWithoutThePreviousOne) {
    int previous = 0;
    platform::set_process_failure_hook([&](const ExcInfo&) { ++previous; });
    reporter.install_exception_hooks(true);
    toolkit->fail_to_build_dialog = true;
    ::testing::internal::CaptureStderr();
    // The hook itself must not throw, even when the dialog fails. Both failures go to standard
    // error, the dialog's and the one it was meant to report, so that neither is lost.
    report_main_thread_exception(std::make_exception_ptr(std::runtime_error("first failure")));
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Installed with true, yet not called: passing the failure on comes after the attempt, which
    // did not get to its end.
    EXPECT_EQ(previous, 0);
    EXPECT_THAT(written, HasSubstr("The dialog could not be built."));
    EXPECT_THAT(written, HasSubstr("runtime_error: first failure"));
    EXPECT_FALSE(reporter.report_dialog_open());
}

// ---------------------------------------------------------------- dying

TEST(FailureHooksDeathTest, AThreadFailingOutsideItsGuardWritesItsTraceAndAborts) {
    // This style starts the test program afresh for the child process instead of only forking it,
    // which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread is a bare std::thread, so the exception ends in std::terminate and the join never
    // returns. The handler is installed inside the statement and so only in the child process; the
    // test program keeps its own.
    EXPECT_DEATH(
        {
            platform::install_terminate_handler();
            std::thread([] { crash_test::outermost_step(); }).join();
        },
        "Exception in thread unknown:.*crash_test::outermost_step\\(\\).*crash_test::middle_step\\(\\).*"
        "crash_test::innermost_step\\(\\).*IoError: The story file could not be read\\.");
    // Here the throwing function is in the trace of a standard exception, which it is not in the
    // reports above. No handler catches it, so the terminate handler runs while the thrower is
    // still on the stack.
    EXPECT_DEATH(
        {
            platform::install_terminate_handler();
            std::thread([] { crash_test::throws_runtime_error(); }).join();
        },
        "crash_test::throws_runtime_error\\(\\).*runtime_error: plain failure");
}

}  // namespace
}  // namespace quill
