// The remembered tool locations and the detectors that look where the tools
// are installed, against temporary trees standing for installed copies.
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "creator_ui/inform/inform_backend.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::write_file;

// Program-files variables at temporary folders, an empty PATH and a
// temporary home, so that only the trees a test builds can be found besides
// the system's own shared folders.
struct Machine {
    // Each later path is built from dir, so dir has to stay first. Members are destroyed in
    // reverse order, so env goes before the folders its variables point at.
    TempDir dir;
    fs::path program_files = dir / "Program Files";
    fs::path program_files_x86 = dir / "Program Files (x86)";
    fs::path home = dir / "home";
    fs::path bin = dir / "bin";
    ScopedEnvironment env;
    // The home folder is named but not created here. A test that needs something below it, such as
    // .local/share, makes the folders along with its tree.
    Machine() {
        fs::create_directories(program_files);
        fs::create_directories(program_files_x86);
        fs::create_directories(bin);
        // ProgramW6432 is unset, not redirected, so a value from the machine running the tests
        // cannot add another root. That leaves program_files as the first root and
        // program_files_x86 as the second, which the ordering tests rely on.
        env.set("ProgramFiles", program_files.string())
            .set("ProgramFiles(x86)", program_files_x86.string())
            .set("ProgramW6432", std::nullopt)
            .set("HOME", home.string())
            .set("PATH", bin.string());
    }
};

// Builds the least that passes for an Inform distribution: both programs as empty files side by
// side, plus the internal folder. Empty files are enough because detection goes by what is present
// and never runs the programs.
void make_distribution(const fs::path& folder) {
    write_file(folder / INFORM7_PROGRAM, "");
    write_file(folder / INFORM6_PROGRAM, "");
    fs::create_directories(folder / INFORM_INTERNAL_FOLDER);
}

// ---------------------------------------------------------------- the file

TEST(ToolchainPreferences, MissingFileReadsAsNothingAndTheFirstSetCreatesIt) {
    // Neither "data" nor "save" exists yet, so the first set_path has to create both levels before
    // it can write.
    TempDir dir;
    ToolchainPreferences prefs(dir / "data" / "save");
    EXPECT_EQ(prefs.path, dir / "data" / "save" / "development_tools.json");
    EXPECT_FALSE(fs::exists(prefs.path.parent_path())) << "the constructor touches nothing";
    EXPECT_FALSE(prefs.get_path(INFORM_ROOT_KEY));

    write_file(dir / "tads" / "t3make", "");
    prefs.set_path(T3MAKE_KEY, dir / "tads" / "t3make");
    // The comparison is byte for byte, so it also fixes the two-space indent and the closing
    // newline.
    EXPECT_EQ(read_file(prefs.path), "{\n  \"t3make\": \"" + (dir / "tads" / "t3make").string() + "\"\n}\n");
    EXPECT_FALSE(fs::exists(dir / "data" / "save" / "development_tools.json.part"));
    // A second object reads the value back, which shows that it came from the disk and not from
    // state kept in prefs.
    EXPECT_EQ(ToolchainPreferences(dir / "data" / "save").get_path(T3MAKE_KEY), dir / "tads" / "t3make");
}

TEST(ToolchainPreferences, UnusableFilesReadAsEmptyAndAreReplacedOnTheNextSet) {
    // Four ways to be unusable: valid JSON that is an array, an object cut off before its value, a
    // byte that is not valid UTF-8 inside a string, and valid JSON that is a bare text.
    for (const std::string& bytes : {std::string("[\"/opt/Inform\"]"), std::string("{\"inform_root\": "),
                                     std::string("{\"inform_root\": \"/opt/\xff\"}"), std::string("\"text\"")}) {
        TempDir dir;
        ToolchainPreferences prefs(dir.path());
        write_file(prefs.path, bytes);
        EXPECT_EQ(prefs.load(), ordered_json::object()) << bytes;
        EXPECT_FALSE(prefs.get_path(INFORM_ROOT_KEY)) << bytes;
        prefs.set_path(T3MAKE_KEY, fs::path("/opt/tads/t3make"));
        // Nothing is salvaged from the old bytes: even where inform_root could be made out, only
        // the newly set key is in the file.
        EXPECT_EQ(read_file(prefs.path), "{\n  \"t3make\": \"/opt/tads/t3make\"\n}\n") << bytes;
    }
}

TEST(ToolchainPreferences, StoredValuesAreTrimmedAndBlankOnesAreNothing) {
    TempDir dir;
    ToolchainPreferences prefs(dir.path());
    // Only the ends are trimmed, so the space inside "Inform 7" survives. A value of blanks alone
    // trims to nothing and counts as not set, while the number 5 is read as the text "5".
    write_file(prefs.path, R"({"inform_root": "  /opt/Inform 7 \t", "t3make": "   ", "other": 5})");
    EXPECT_EQ(prefs.get_path(INFORM_ROOT_KEY), fs::path("/opt/Inform 7"));
    EXPECT_FALSE(prefs.get_path(T3MAKE_KEY));
    EXPECT_EQ(prefs.get_path("other"), fs::path("5"));
}

TEST(ToolchainPreferences, ChangesKeepOtherKeysInOrderAndNewKeysGoLast) {
    TempDir dir;
    ToolchainPreferences prefs(dir.path());
    // One value is replaced, one key added, one stored null removed and one absent key removed. So
    // inform_root keeps its second place, t3make lands at the end, and zeta passes through with
    // its nested array intact. The CRLF line ends show that the file is written anew with plain
    // newlines.
    write_file(prefs.path, "{\r\n\"zeta\": [1, \"z\"],\r\n\"inform_root\": \"/old\",\r\n\"alpha\": null\r\n}");
    prefs.set_path(INFORM_ROOT_KEY, fs::path("/new"));
    prefs.set_path(T3MAKE_KEY, fs::path("/t/t3make"));
    prefs.set_path("alpha", std::nullopt);
    prefs.set_path("never-stored", std::nullopt);
    EXPECT_EQ(read_file(prefs.path),
              "{\n  \"zeta\": [\n    1,\n    \"z\"\n  ],\n  \"inform_root\": \"/new\",\n  \"t3make\": \"/t/t3make\"\n}\n");
}

TEST(ToolchainPreferences, RemovingAKeyFromNoFileWritesAnEmptyObject) {
    TempDir dir;
    ToolchainPreferences prefs(dir.path());
    prefs.set_path(INFORM_ROOT_KEY, std::nullopt);
    EXPECT_EQ(read_file(prefs.path), "{}\n");
}

TEST(ToolchainPreferences, StoresTheAbsoluteResolvedPath) {
    TempDir dir;
    make_distribution(dir / "real" / "Inform");
    fs::create_directory_symlink(dir / "real", dir / "link");
    ToolchainPreferences prefs(dir / "save");
    // The current folder belongs to the whole process, so it is put back before the check. Reading
    // the value from another folder also shows that the stored path no longer depends on where it
    // was set.
    auto here = fs::current_path();
    fs::current_path(dir.path());
    prefs.set_path(INFORM_ROOT_KEY, fs::path("link/Inform/../Inform"));
    fs::current_path(here);
    EXPECT_EQ(prefs.get_path(INFORM_ROOT_KEY), dir / "real" / "Inform");
}

TEST(ToolchainPreferences, NonAsciiIsWrittenAsUnicodeEscapes) {
    TempDir dir;
    ToolchainPreferences prefs(dir.path());
    // The bytes C3 AB are U+00EB, which fits one escape. F0 9F 93 9A is U+1F4DA: less 0x10000 that
    // leaves 0xF4DA, whose upper bits 0x3D give d83d and whose lower ten bits 0xDA give dcda.
    prefs.set_path(INFORM_ROOT_KEY, fs::path("/home/zo\xC3\xAB/Inform \xF0\x9F\x93\x9A"));
    // What a JSON writer that keeps to ASCII gives: lower-case hex, a surrogate pair past U+FFFF.
    EXPECT_EQ(read_file(prefs.path), "{\n  \"inform_root\": \"/home/zo\\u00eb/Inform \\ud83d\\udcda\"\n}\n");
    EXPECT_EQ(prefs.get_path(INFORM_ROOT_KEY), fs::path("/home/zo\xC3\xAB/Inform \xF0\x9F\x93\x9A"));
}

TEST(ToolchainPreferences, WriteFailuresReachTheCallerAndLeaveTheOldFile) {
    TempDir dir;
    // A plain file stands where the preferences folder should be, so no folder can be made there
    // and the write fails.
    write_file(dir / "not-a-folder", "");
    ToolchainPreferences blocked(dir / "not-a-folder");
    EXPECT_THROW(blocked.set_path(T3MAKE_KEY, fs::path("/t")), IoError);

    ToolchainPreferences prefs(dir / "save");
    prefs.set_path(T3MAKE_KEY, fs::path("/t"));
    fs::create_directories(prefs.path.string() + ".part" + "/x");  // the temporary file cannot be made
    EXPECT_THROW(prefs.set_path(T3MAKE_KEY, fs::path("/u")), IoError);
    // The old value survives because the new text goes to the ".part" file first, and the real
    // file is replaced only once that has worked.
    EXPECT_EQ(prefs.get_path(T3MAKE_KEY), fs::path("/t"));
}

// ---------------------------------------------------------------- where to look

TEST(ProgramFilesRoots, VariablesFirstWithoutRepeatsThenTheSystemsFolders) {
    TempDir dir;
    ScopedEnvironment env;
    // The second variable differs from the first only by a trailing slash and must count as a
    // repeat; the empty third one must add no root.
    env.set("ProgramFiles", (dir / "pf").string())
        .set("ProgramFiles(x86)", (dir / "pf").string() + "/")
        .set("ProgramW6432", "")
        .set("HOME", (dir / "home").string());
    EXPECT_EQ(_program_files_roots(), (std::vector<fs::path>{dir / "pf", "/usr/share", "/usr/local/share", "/opt",
                                                            dir / "home" / ".local" / "share"}));

    // Here /opt comes from a variable, so it moves to the front and is not listed again at its
    // usual place after /usr/local/share.
    env.set("ProgramFiles", std::nullopt).set("ProgramFiles(x86)", std::nullopt).set("ProgramW6432", "/opt");
    EXPECT_EQ(_program_files_roots(), (std::vector<fs::path>{"/opt", "/usr/share", "/usr/local/share",
                                                            dir / "home" / ".local" / "share"}));
}

// ---------------------------------------------------------------- Inform

TEST(NormaliseInformRoot, FindsTheDistributionFromNearbyPaths) {
    TempDir dir;
    ScopedEnvironment env;
    // With HOME at the temporary folder, the "~/Plain" case below expands to the Plain tree.
    env.set("HOME", dir.path().string());
    make_distribution(dir / "Inform" / "Distribution");
    make_distribution(dir / "Deep" / "a" / "b");
    make_distribution(dir / "Plain");
    // A program or the internal folder leads up to the folder holding it, and a folder above leads
    // down, through "Distribution" or two levels as in Deep/a/b. The last case is a path below the
    // internal folder, too far in to lead back up.
    struct Case {
        fs::path given;
        std::optional<fs::path> expected;
    } cases[] = {
        {dir / "Plain", dir / "Plain"},
        {dir / "Plain" / INFORM7_PROGRAM, dir / "Plain"},
        {dir / "Plain" / INFORM_INTERNAL_FOLDER, dir / "Plain"},
        {dir / "Inform", dir / "Inform" / "Distribution"},
        {dir / "Deep", dir / "Deep" / "a" / "b"},
        {"~/Plain", dir / "Plain"},
        {dir / "Plain" / ".." / "Plain", dir / "Plain"},
        {dir / "Nowhere", std::nullopt},
        {dir / "Deep" / "a" / "b" / INFORM_INTERNAL_FOLDER / "x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_inform_root(c.given), c.expected) << c.given;
}

TEST(NormaliseInformRoot, AFolderNeedsBothProgramsAndAnInternalFolder) {
    TempDir dir;
    // Each tree lacks just one thing: the first has no internal folder, the second has a file by
    // that name, and the third has no Inform 6 program.
    write_file(dir / "NoInternal" / INFORM7_PROGRAM, "");
    write_file(dir / "NoInternal" / INFORM6_PROGRAM, "");
    write_file(dir / "InternalFile" / INFORM7_PROGRAM, "");
    write_file(dir / "InternalFile" / INFORM6_PROGRAM, "");
    write_file(dir / "InternalFile" / INFORM_INTERNAL_FOLDER, "");
    write_file(dir / "No6" / INFORM7_PROGRAM, "");
    fs::create_directories(dir / "No6" / INFORM_INTERNAL_FOLDER);
    for (const char* name : {"NoInternal", "InternalFile", "No6"}) {
        EXPECT_FALSE(normalise_inform_root(dir / name)) << name;
    }
}

TEST(DetectInformRoot, SearchesTheProgramFilesFoldersInOrder) {
    // The trees are added from lowest to highest precedence and none is removed, so each new one
    // has to win over those already there.
    Machine m;
    make_distribution(m.program_files_x86 / "Inform 7");
    EXPECT_EQ(detect_inform_root(), m.program_files_x86 / "Inform 7");

    // A folder whose name holds "inform" in any letter case is a guess too,
    // and the first program-files folder is searched first.
    make_distribution(m.program_files / "My INFORM tools" / "Distribution");
    EXPECT_EQ(detect_inform_root(), m.program_files / "My INFORM tools" / "Distribution");

    // The fixed guesses come before the scanned folders.
    make_distribution(m.program_files / "Inform7");
    EXPECT_EQ(detect_inform_root(), m.program_files / "Inform7");
}

TEST(DetectInformRoot, FallsBackToAnInform7OnPath) {
    Machine m;
    make_distribution(m.dir / "tools" / "inform-10");
    // The bin folder holds only the link, with no Inform 6 program or internal folder beside it,
    // so bin itself could not pass as a distribution.
    fs::create_symlink(m.dir / "tools" / "inform-10" / INFORM7_PROGRAM, m.bin / INFORM7_PROGRAM);
    EXPECT_EQ(detect_inform_root(), m.dir / "tools" / "inform-10") << "the link is followed to the distribution";
    make_distribution(m.home / ".local" / "share" / "inform");
    EXPECT_EQ(detect_inform_root(), m.home / ".local" / "share" / "inform") << "the shared folders come first";
}

// ---------------------------------------------------------------- TADS

TEST(DetectT3make, FixedFoldersThenScannedFoldersThenPath) {
    // As with Inform, each step adds a better match while the earlier ones stay in place, starting
    // from a machine where nothing is found.
    Machine m;
    EXPECT_FALSE(detect_t3make());

    write_file(m.bin / T3MAKE_PROGRAM, "");
    EXPECT_EQ(detect_t3make(), m.bin / T3MAKE_PROGRAM);

    // The program lies two folders below "MyTads", so the scan has to look deeper than the
    // matching folder itself.
    write_file(m.program_files_x86 / "MyTads" / "bin" / "deep" / T3MAKE_PROGRAM, "");
    EXPECT_EQ(detect_t3make(), m.program_files_x86 / "MyTads" / "bin" / "deep" / T3MAKE_PROGRAM);

    write_file(m.program_files_x86 / "TADS 3" / T3MAKE_PROGRAM, "");
    EXPECT_EQ(detect_t3make(), m.program_files_x86 / "TADS 3" / T3MAKE_PROGRAM)
        << "the fixed candidates come before the scanned folders";

    // This folder is found only by scanning, yet it beats the fixed "TADS 3" of the second root.
    // The search therefore finishes one root, fixed names and then scan, before it starts the
    // next.
    write_file(m.program_files / "tads-extra" / T3MAKE_PROGRAM, "");
    EXPECT_EQ(detect_t3make(), m.program_files / "tads-extra" / T3MAKE_PROGRAM)
        << "every candidate of the first program-files folder comes first";
}

}  // namespace
}  // namespace quill::creator_ui
