/*
 * Tests the ZIP writer by reading its archives back with the unzip and zipinfo programs, so that a
 * mistake in the writer cannot be hidden by a matching one in a reader of its own. Each test makes
 * source files with fixed times in a temporary folder, writes an archive from them and compares
 * names, order, modes, methods and times. The last test checks that a failed write leaves the
 * earlier archive as it was.
 */
#include "services/zip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/zip_tools.h"
#include "util/errors.h"

namespace quill::zip {
namespace {

namespace fs = std::filesystem;
using testing_support::local_file_time;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::ZipInfoRow;

class ZipWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so a machine without the
        // tools reports skipped tests, not failed ones.
        if (!fs::exists(testing_support::UNZIP) || !fs::exists(testing_support::ZIPINFO))
            GTEST_SKIP() << "unzip and zipinfo are needed to read the archives back";
    }

    // The time is set after the bytes are written, because writing would move it to the present.
    fs::path file(const std::string& name, const std::string& bytes, fs::file_time_type when) {
        const fs::path p = dir / name;
        write_file(p, bytes);
        fs::last_write_time(p, when);
        return p;
    }

    TempDir dir;
};

TEST_F(ZipWriter, WritesMembersInOrderDeflatedWithTheirTimesAndModes) {
    // ZIP's basic time field counts in steps of two seconds, so second 9 is expected back as 08.
    const fs::path story = file("src/story.ulx", std::string(5000, 'z'), local_file_time(2021, 3, 4, 5, 6, 9));
    const fs::path old = file("src/old.txt", "written long ago\n", local_file_time(1975, 6, 1, 12, 0, 0));
    const fs::path far = file("src/far.txt", "", local_file_time(2150, 1, 1, 12, 0, 0));
    // This is the earliest time the field can hold. It is kept exactly, and so shows the same time
    // as the 1975 file that was moved up to it.
    const fs::path named = file("src/Caf\xC3\xA9.txt", "caf\xC3\xA9\n", local_file_time(1980, 1, 1, 0, 0, 0));
    // These bits are 0750, which zipinfo shows as rwxr-x---.
    fs::permissions(story, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const fs::path archive = dir / "out" / "release.zip";
    fs::create_directories(archive.parent_path());

    // Order as given, not sorted; a member's name need not be its file's.
    write_zip(archive,
              {{"r/story.ulx", story}, {"r/notes/old.txt", old}, {"r/far.txt", far}, {"r/Caf\xC3\xA9.txt", named}});

    EXPECT_EQ(testing_support::unzip_listing(archive),
              (std::vector<std::string>{"r/story.ulx", "r/notes/old.txt", "r/far.txt", "r/Caf\xC3\xA9.txt"}));
    EXPECT_TRUE(testing_support::unzip_tests_clean(archive));
    // Seconds rounded down to even; before 1980 and after 2107 held to the ends.
    EXPECT_EQ(testing_support::zipinfo_rows(archive),
              (std::vector<ZipInfoRow>{{"-rwxr-x---", "defX", "20210304.050608", "r/story.ulx"},
                                       {"-rw-r--r--", "defX", "19800101.000000", "r/notes/old.txt"},
                                       {"-rw-r--r--", "defX", "21071231.235958", "r/far.txt"},
                                       {"-rw-r--r--", "defX", "19800101.000000", "r/Caf\xC3\xA9.txt"}}));

    const fs::path back = dir / "back";
    const auto unzipped =
        testing_support::run_tool({testing_support::UNZIP.string(), "-q", archive.string(), "-d", back.string()});
    // Stops the test here if unpacking failed, since the reads below need the unpacked files.
    ASSERT_EQ(unzipped.exit_code, 0) << unzipped.std_err;
    EXPECT_EQ(read_file(back / "r" / "story.ulx"), std::string(5000, 'z'));
    EXPECT_EQ(read_file(back / "r" / "Caf\xC3\xA9.txt"), "caf\xC3\xA9\n");
}

TEST_F(ZipWriter, WritesAFolderEntryForANameEndingInASlash) {
    const fs::path folder = dir / "Cave-1.0";
    const fs::path page = file("Cave-1.0/index.html", "<p>", local_file_time(2022, 7, 8, 9, 10, 12));
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Set after the page is created, because adding a file to a folder changes the folder's own
    // modification time. The archive is written beside the folder, not in it, for the same result.
    fs::last_write_time(folder, local_file_time(2022, 7, 8, 9, 10, 20));
    const fs::path archive = dir / "Cave-1.0.zip";

    // The trailing slash marks the folder entry, which is expected back with a d mode and stored,
    // while the page is deflated.
    write_zip(archive, {{"Cave-1.0/", folder}, {"Cave-1.0/index.html", page}});

    EXPECT_EQ(testing_support::unzip_listing(archive),
              (std::vector<std::string>{"Cave-1.0/", "Cave-1.0/index.html"}));
    EXPECT_TRUE(testing_support::unzip_tests_clean(archive));
    EXPECT_EQ(testing_support::zipinfo_rows(archive),
              (std::vector<ZipInfoRow>{{"drwxr-x---", "stor", "20220708.091020", "Cave-1.0/"},
                                       {"-rw-r--r--", "defX", "20220708.091012", "Cave-1.0/index.html"}}));
}

TEST_F(ZipWriter, ReplacesAnEarlierFileAndWritesAnEmptyArchive) {
    const fs::path member = file("a.txt", "a", local_file_time(2020, 1, 1, 10, 0, 0));
    const fs::path archive = dir / "out.zip";
    // The old content is no ZIP at all, so the write succeeds only if it replaces the file without
    // trying to read it as an archive.
    write_file(archive, "not an archive at all");
    write_zip(archive, {{"a.txt", member}});
    EXPECT_EQ(testing_support::unzip_listing(archive), std::vector<std::string>{"a.txt"});

    // An empty list must still give a readable archive with no entries, replacing the one-member
    // archive from the step before.
    write_zip(archive, {});
    const auto listed = testing_support::run_tool({testing_support::ZIPINFO.string(), archive.string()});
    EXPECT_NE(listed.std_out.find("number of entries: 0"), std::string::npos) << listed.std_out << listed.std_err;
    EXPECT_FALSE(fs::exists(dir / "out.zip.part"));
}

TEST_F(ZipWriter, FailsWithoutTouchingAnEarlierArchive) {
    const fs::path member = file("a.txt", "a", local_file_time(2020, 1, 1, 10, 0, 0));
    const fs::path archive = dir / "out.zip";
    write_zip(archive, {{"a.txt", member}});
    // Kept as raw bytes, so that even a rewrite with the same members but other bytes would show.
    const std::string before = read_file(archive);

    // Each case gives the members and a part of the message they should cause. The missing file
    // and the repeated name come after a good member, so a valid start of the list must not lead
    // to a partly written archive.
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        const char* says;
    } cases[] = {
        {"a missing file", {{"a.txt", member}, {"b.txt", dir / "missing.txt"}}, "missing.txt is missing"},
        {"a folder", {{"d", dir.path()}}, "not a regular file"},
        {"a file named as a folder", {{"d/", member}}, "the member d/ names a folder, but"},
        {"a missing folder", {{"d/", dir / "missing"}}, "missing is missing"},
        {"two members of one name", {{"a.txt", member}, {"a.txt", member}}, "a.txt could not be added"},
    };
    for (const Case& c : cases) {
        try {
            write_zip(archive, c.members);
            // Reached only when the write did not throw. It records the failure and lets the loop
            // go on to the other cases; an exception of a type other than IoError leaves the loop
            // and fails the test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
            EXPECT_TRUE(
                std::string(e.what()).starts_with("The archive " + archive.string() + " could not be written: "))
                << e.what();
        }
        // Checked after every case, so the message names the one that changed the archive.
        EXPECT_EQ(read_file(archive), before) << c.what;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    // The two are a.txt and out.zip; a leftover from any of the five failed writes would raise the
    // count.
    EXPECT_EQ(left.size(), 2u) << "no temporary file stays beside the archive";
}

}  // namespace
}  // namespace quill::zip
