/*
 * Tests the update check from its text handling up to whole transfers. The first tests give
 * literal values to the functions that split a reply, build paths and judge a service address, and
 * need no server. The later ones run check_thread, which leaves its outcome in a shared CheckState
 * that there_is_an_update() reads back. Where a VersionService answers, it is started with its
 * handler first, and its settings() then point the check at it.
 */
#include "updator/update_check.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "updator/version_service.h"

namespace quill::updator {
namespace {

using testing_support::LocalServer;
using testing_support::VersionService;

// One reply body and the pair it must give, with nullopt for a refused reply. The body is a
// std::string, not a char pointer, so that it can hold a NUL byte.
struct ReplyCase {
    const char* name;
    std::string body;
    std::optional<UpdatePair> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name. Without
// it the parameter would be printed as raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class Reply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Reply, SplitsAtTheFirstSlashAndRefusesWhatIsNoVersion) {
    EXPECT_EQ(UpdateCheckReply(GetParam().body), GetParam().expected);
}

// Only the first slash splits: "2.2/Saves go to ~/games/saved." gives "2.2" and keeps the later
// slashes in the changes. An equal or older version still gives a pair, since versions are not
// compared at this step. The NUL case passes its length, 6, because a plain literal would end at
// the NUL and lose the slash. The bytes C2 85 are valid UTF-8 for a control character, so that
// case differs from the FF one. The lambda at the end makes the names into test names, so they
// must stay unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reply,
    ::testing::Values(
        ReplyCase{"plain", "2.2/Fixed a crash.", UpdatePair("2.2", "Fixed a crash.")},
        ReplyCase{"several_slashes", "2.2/Saves go to ~/games/saved.\nOpens a/b/c.",
                  UpdatePair("2.2", "Saves go to ~/games/saved.\nOpens a/b/c.")},
        // Nothing is trimmed: "2.1 " is another version than "2.1".
        ReplyCase{"trailing_blank", "2.1 /x", UpdatePair("2.1 ", "x")},
        ReplyCase{"equal", "2.1/x", UpdatePair("2.1", "x")},
        ReplyCase{"older", "1.9/x", UpdatePair("1.9", "x")},
        ReplyCase{"line_ends_kept", "2.2/one\r\ntwo\n", UpdatePair("2.2", "one\r\ntwo\n")},
        ReplyCase{"no_changes", "2.2/", UpdatePair("2.2", "")},
        ReplyCase{"non_ascii", "2.2 \xce\xb2/Caf\xc3\xa9", UpdatePair("2.2 \xce\xb2", "Caf\xc3\xa9")},
        ReplyCase{"backslash", "2.2\\x/x", std::nullopt},
        ReplyCase{"colon", "C:2.2/x", std::nullopt},
        ReplyCase{"asterisk", "2.*/x", std::nullopt},
        ReplyCase{"question_mark", "2.2?/x", std::nullopt},
        ReplyCase{"quote_and_brackets", "\"2.2\"/x", std::nullopt},
        ReplyCase{"less_than", "<2.2/x", std::nullopt},
        ReplyCase{"bar", "2|2/x", std::nullopt},
        ReplyCase{"line_end_in_version", "2.2\n/x", std::nullopt},
        ReplyCase{"nul_in_version", std::string("2.2\0/x", 6), std::nullopt},
        ReplyCase{"delete_in_version", "2.2\x7f/x", std::nullopt},
        ReplyCase{"c1_control_in_version", "2.2\xc2\x85/x", std::nullopt},
        ReplyCase{"not_utf8_in_version", "2.2\xff/x", std::nullopt},
        ReplyCase{"not_utf8_in_changes", "2.2/Fixed \xc3(", std::nullopt},
        ReplyCase{"no_slash", "2.2", std::nullopt},
        ReplyCase{"empty_version", "/x", std::nullopt},
        ReplyCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A slash inside the program's name becomes %2F and so cannot add a folder to the path, while the
// slashes between the parts stay as they are.
TEST(VersionFile, EveryPathPartIsPercentEncodedWithBlanksAsPercent20) {
    EXPECT_EQ(version_file_path("Quillmere"), "files/update%20files/Quillmere%20Version.txt");
    EXPECT_EQ(version_file_path("A/B+C Caf\xc3\xa9"), "files/update%20files/A%2FB%2BC%20Caf%C3%A9%20Version.txt");
    EXPECT_EQ(service_page("https://updates.example.org/tolvane", "subscribe.php"),
              "https://updates.example.org/tolvane/subscribe.php");
    // The join gives exactly one slash, whether or not the base address ends in one.
    EXPECT_EQ(service_page("https://updates.example.org/", "subscribe.php"),
              "https://updates.example.org/subscribe.php");
}

TEST(ServiceAddress, OnlyAnHttpsAddressTurnsTheCheckOn) {
    EXPECT_EQ(usable_service_address("https://updates.example.org"), "https://updates.example.org");
    // The scheme is matched without regard to case, and the address comes back unchanged, final
    // slash included.
    EXPECT_EQ(usable_service_address("HTTPS://updates.example.org/tolvane/"), "HTTPS://updates.example.org/tolvane/");
    for (const char* off : {"", "http://updates.example.org", "ftp://updates.example.org", "https://", "https:///x",
                            "https://updates example.org", "updates.example.org", " https://updates.example.org"})
        EXPECT_EQ(usable_service_address(off), std::nullopt) << off;
}

// Runs the check on the calling thread, so the state is read only after check_thread has returned.
CheckResult check(const CheckSettings& settings) {
    auto state = std::make_shared<CheckState>();
    check_thread(settings, "Quillmere", state);
    return state->there_is_an_update();
}

TEST(CheckThread, TheVersionFileGivesThePairAtItsEncodedPath) {
    VersionService service;
    service.start([](const httplib::Request&, httplib::Response& res) {
        res.set_content("2.2/Fixed a crash.", "text/plain");
    });
    CheckResult result = check(service.settings());
    EXPECT_EQ(result.status, CheckResult::Status::found);
    EXPECT_EQ(result.offer, UpdatePair("2.2", "Fixed a crash."));
    // A single element also proves that no second request was made.
    EXPECT_THAT(service.seen(), ::testing::ElementsAre(testing_support::VERSION_PATH));
}

TEST(CheckThread, AFinalStatusOutside2xxFailsWhateverTheBodySays) {
    // The body would split into a valid pair, so a failure here cannot come from the text. The
    // list includes 204, which HTTP defines as a reply without content.
    for (int status : {404, 500, 300, 204}) {
        VersionService service;
        service.start([status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("2.2/An error page that looks like a version.", "text/plain");
        });
        EXPECT_EQ(check(service.settings()).status, CheckResult::Status::failed) << status;
    }
}

TEST(CheckThread, ARedirectToTheVersionFileIsFollowed) {
    VersionService service;
    service.start([&service](const httplib::Request& req, httplib::Response& res) {
        // Only the first path redirects. Answering every path this way would send the check round
        // in a loop.
        if (req.target == testing_support::VERSION_PATH) {
            res.set_redirect(service.local.url("/moved/version.txt"));
        } else {
            res.set_content("2.2/Moved.", "text/plain");
        }
    });
    CheckResult result = check(service.settings());
    EXPECT_EQ(result.status, CheckResult::Status::found);
    EXPECT_EQ(result.offer, UpdatePair("2.2", "Moved."));
    EXPECT_THAT(service.seen(), ::testing::ElementsAre(testing_support::VERSION_PATH, "/moved/version.txt"));
}

TEST(CheckThread, AStalledServerFailsAtTheIdleLimit) {
    VersionService service;
    service.start([&service](const httplib::Request&, httplib::Response& res) {
        // The test never releases this wait before it reads the result, so the check has to give
        // up by itself.
        service.local.wait_for_release();
        res.set_content("2.2/Too late.", "text/plain");
    });
    EXPECT_EQ(check(service.settings()).status, CheckResult::Status::failed);
}

TEST(CheckThread, ASelfSignedCertificateFails) {
    VersionService service(testing_support::self_signed_https_server());
    service.start([](const httplib::Request&, httplib::Response& res) {
        // The body is well formed, which leaves the certificate as the reason for the failure.
        res.set_content("2.2/Should not be read.", "text/plain");
    });
    EXPECT_EQ(check(service.settings("https")).status, CheckResult::Status::failed);
}

TEST(CheckThread, AnAbandonedCheckEndsItsTransferAndReadsNothing) {
    VersionService service;
    // Atomic because the handler sets it on the server's thread while the test polls it.
    std::atomic<bool> asked{false};
    service.start([&](const httplib::Request&, httplib::Response& res) {
        asked = true;
        service.local.wait_for_release();
        res.set_content("2.2/Arrived after all.", "text/plain");
    });
    CheckSettings settings = service.settings();
    // No idle limit: only abandoning can end the wait before the server answers.
    settings.idle_timeout = std::chrono::milliseconds(0);
    auto state = std::make_shared<CheckState>();
    // The worker gets its own copies of the settings and of the shared pointer, so both stay valid
    // for as long as it runs.
    std::thread worker([settings, state] { check_thread(settings, "Quillmere", state); });
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(state->there_is_an_update().status, CheckResult::Status::running);
    state->abandon();
    // The join comes before the release on purpose: the server is still holding its answer, so the
    // worker can end only through abandon(). Releasing first would let an ordinary reply end it
    // and prove nothing.
    worker.join();
    service.local.release();
    EXPECT_EQ(state->there_is_an_update().status, CheckResult::Status::failed);
}

TEST(CheckThread, AnOversizedReplyIsNoVersionFile) {
    VersionService service;
    service.start([](const httplib::Request&, httplib::Response& res) {
        // 2 << 20 is 2097152, so with "2.2/" the body has 2097156 bytes. Its form is valid and
        // only its size can fail it.
        res.set_content("2.2/" + std::string(2 << 20, 'x'), "text/plain");
    });
    EXPECT_EQ(check(service.settings()).status, CheckResult::Status::failed);
}

TEST(CheckThread, NoServerFails) {
    CheckSettings settings;
    {
        // The inner block destroys the server before the check runs, which leaves an address where
        // it no longer listens.
        LocalServer gone;
        gone.start();
        settings.service = gone.url("/");
    }
    EXPECT_EQ(check(settings).status, CheckResult::Status::failed);
}

}  // namespace
}  // namespace quill::updator
