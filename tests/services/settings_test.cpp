/*
 * Checks how settings are read from and written to one JSON file, including damaged files and two
 * stores sharing it. Loading never fails on bad content: each unusable field takes its default and
 * an unusable file gives all defaults. A store remembers what it last loaded or saved, so a save
 * writes only the caller's changes over the file's present content and returns the merged result.
 * A file that could not be read is moved aside before it would be overwritten, which depends on
 * load having noticed it first.
 */
#include "services/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// QUILL_FIXTURES_DIR has to be defined when the tests are compiled.
const std::filesystem::path FIXTURES = std::filesystem::path(QUILL_FIXTURES_DIR) / "settings";

TEST(SettingsStore, SavesTheDefaultsExactlyAsTheGoldenFile) {
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    store.save(AppSettings());
    // Compares the whole text, so a change in key order, spacing or a default value shows up here.
    EXPECT_EQ(read_file(dir / "settings.json"), read_file(FIXTURES / "default.json"));
}

TEST(SettingsStore, RoundTripsAliasesWithNonAsciiTextAndKeepsTheirOrder) {
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    AppSettings s;
    s.application_speech = false;
    s.status_speech_mode = "always";
    s.maximum_repeat = 7;
    s.custom_aliases["x"] = "examine";
    // Covers a non-ASCII key and a newline in the value, which JSON text can hold only as an
    // escape.
    s.custom_aliases["mañana *"] = "wait\nsay *";
    s.automatic_transcripts = false;
    store.save(s);
    EXPECT_EQ(read_file(dir / "settings.json"), read_file(FIXTURES / "aliases.json"));

    AppSettings back = store.load();
    EXPECT_FALSE(back.application_speech);
    EXPECT_EQ(back.status_speech_mode, "always");
    EXPECT_EQ(back.maximum_repeat, 7);
    ASSERT_EQ(back.custom_aliases.size(), 2u);
    // Sorted keys would put "mañana *" before "x", so finding "x" first proves that the order of
    // insertion survived.
    EXPECT_EQ(back.custom_aliases.begin()->first, "x");
    EXPECT_EQ(back.custom_aliases.at("mañana *"), "wait\nsay *");
    EXPECT_FALSE(back.automatic_transcripts);
}

// One input file and the three values that loading it must give. Fields not listed here are not
// checked by the cases.
struct LoadCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<std::string> content;  // nothing: no file at all
    std::string mode;
    int maximum_repeat;
    bool application_speech;
};

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, FallsBackFieldByField) {
    const LoadCase& c = GetParam();
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    // With no content the path stays empty, which the check at the end relies on.
    if (c.content) write_file(store.path, *c.content);
    AppSettings s = store.load();
    EXPECT_EQ(s.status_speech_mode, c.mode);
    EXPECT_EQ(s.maximum_repeat, c.maximum_repeat);
    EXPECT_EQ(s.application_speech, c.application_speech);
    if (!c.content) {
        EXPECT_FALSE(std::filesystem::exists(store.path)) << "loading must not create the file";
    }
}

// The defaults are "changes", 50 and true, so any other value shows what was taken from the file.
// The old speak_status_lines key gives "never" for false or 0 and counts only when
// status_speech_mode is absent. Whole numbers are held between 1 and 500: 0 gives 1 and 2000000000
// gives 500, and so does a value too big for a signed 64-bit integer. A fraction such as 2.5 is
// not clamped but falls back to 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"missing", std::nullopt, "changes", 50, true},
        LoadCase{"empty", std::string(""), "changes", 50, true},
        LoadCase{"broken", std::string("{\"maximum_repeat\": 10,"), "changes", 50, true},
        // Some editors begin a file with a byte-order mark: read past it.
        LoadCase{"bom", std::string("\xEF\xBB\xBF{\"maximum_repeat\": 10}"), "changes", 10, true},
        LoadCase{"not_utf8", std::string("{\"status_speech_mode\": \"\xff\"}"), "changes", 50, true},
        LoadCase{"list", std::string("[1, 2]"), "changes", 50, true},
        LoadCase{"null", std::string("null"), "changes", 50, true},
        LoadCase{"legacy_false", std::string("{\"speak_status_lines\": false}"), "never", 50, true},
        LoadCase{"legacy_zero", std::string("{\"speak_status_lines\": 0}"), "never", 50, true},
        LoadCase{"legacy_text", std::string("{\"speak_status_lines\": \"yes\"}"), "changes", 50, true},
        LoadCase{"legacy_ignored", std::string("{\"speak_status_lines\": true, \"status_speech_mode\": \"always\"}"),
                 "always", 50, true},
        LoadCase{"mode_case", std::string("{\"status_speech_mode\": \"Always\"}"), "changes", 50, true},
        LoadCase{"mode_number", std::string("{\"status_speech_mode\": 3}"), "changes", 50, true},
        LoadCase{"extra_key", std::string("{\"maximum_repeat\": 10, \"volume\": 3}"), "changes", 10, true},
        // A member of the wrong type keeps its own default; the others load.
        LoadCase{"wrong_types",
                 std::string("{\"maximum_repeat\": \"ten\", \"application_speech\": false, "
                             "\"speak_prompts\": 1, \"custom_aliases\": [1]}"),
                 "changes", 50, false},
        LoadCase{"repeat_float", std::string("{\"maximum_repeat\": 2.5}"), "changes", 50, true},
        // Held to the range the settings dialog offers.
        LoadCase{"repeat_huge", std::string("{\"maximum_repeat\": 2000000000}"), "changes", 500, true},
        LoadCase{"repeat_beyond_64_bits", std::string("{\"maximum_repeat\": 18446744073709551615}"), "changes", 500,
                 true},
        LoadCase{"repeat_zero", std::string("{\"maximum_repeat\": 0}"), "changes", 1, true},
        LoadCase{"repeat_negative", std::string("{\"maximum_repeat\": -2000000000}"), "changes", 1, true},
        LoadCase{"repeat_highest", std::string("{\"maximum_repeat\": 500}"), "changes", 500, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, LegacyKeyIsGoneAfterTheNextSave) {
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    write_file(store.path, "{\"speak_status_lines\": false, \"other\": 1}");
    // Loading turns the old false into the mode "never", and saving then writes only the keys it
    // knows, so both the old key and "other" disappear.
    store.save(store.load());
    std::string text = read_file(store.path);
    EXPECT_NE(text.find("\"status_speech_mode\": \"never\""), std::string::npos);
    EXPECT_EQ(text.find("speak_status_lines"), std::string::npos);
    EXPECT_EQ(text.find("other"), std::string::npos);
}

// The number under "b" costs only that entry; "a" and the settings outside the map still load.
TEST(SettingsStore, AliasEntriesThatAreNotTextAreDroppedAlone) {
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    write_file(store.path, R"({"custom_aliases": {"a": "look", "b": 3}, "speak_prompts": false})");
    AppSettings s = store.load();
    ASSERT_EQ(s.custom_aliases.size(), 1u);
    EXPECT_EQ(s.custom_aliases.at("a"), "look");
    EXPECT_FALSE(s.speak_prompts);
}

// Two instances of the program on one save folder, each with its own store.
TEST(SettingsStore, EachInstanceWritesBackOnlyWhatItChangedOverWhatTheFileHoldsNow) {
    // Both stores start from defaults because no file exists yet. The steps then alternate so that
    // each save meets a file the other store has changed.
    TempDir dir;
    SettingsStore a(dir / "settings.json"), b(dir / "settings.json");
    AppSettings in_a = a.load();
    AppSettings in_b = b.load();
    in_b.speak_prompts = false;
    // The returned settings replace the local ones, because they may include changes made by the
    // other instance.
    in_b = b.save(in_b);
    in_a.automatic_transcripts = false;
    in_a.custom_aliases["gg"] = "get all";
    // A changed only the transcripts and the alias. Its speak_prompts is still the true it loaded,
    // which counts as unchanged, so B's false stays in the file.
    in_a = a.save(in_a);
    // A new store has no memory of earlier loads, so this shows what is really on disk.
    AppSettings stored = SettingsStore(dir / "settings.json").load();
    EXPECT_FALSE(stored.speak_prompts) << "B's change stays";
    EXPECT_FALSE(stored.automatic_transcripts);
    EXPECT_EQ(stored.custom_aliases.at("gg"), "get all");
    EXPECT_FALSE(in_a.speak_prompts) << "A now holds what the file holds";

    // A turns speak prompts back on: its own change wins over B's.
    in_a.speak_prompts = true;
    // A last received false for speak prompts, so true is now a change and is written.
    in_a = a.save(in_a);
    EXPECT_TRUE(SettingsStore(dir / "settings.json").load().speak_prompts);
    // Saving again without changes (the window closing) changes nothing.
    in_b = b.save(in_b);
    // B still held false, the value from its own last save, so it had nothing to write and took
    // over A's true instead.
    EXPECT_TRUE(in_b.speak_prompts);
    EXPECT_FALSE(in_b.automatic_transcripts);
}

TEST(SettingsStore, SaveRecreatesARemovedFolderAndLeavesNoTemporaryFile) {
    TempDir dir;
    // None of the parent folders exist, so the save has to create them all.
    SettingsStore store(dir / "gone" / "deeper" / "settings.json");
    store.save(AppSettings());
    EXPECT_TRUE(std::filesystem::exists(store.path));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone" / "deeper" / "settings.json.tmp"));
}

TEST(SettingsStore, AFailedSaveKeepsTheEarlierFileWhole) {
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    AppSettings s;
    s.maximum_repeat = 9;
    store.save(s);
    // The temporary sibling cannot be created: a folder stands in its place.
    std::filesystem::create_directories(dir / "settings.json.tmp");
    s.maximum_repeat = 11;
    EXPECT_THROW(store.save(s), IoError);
    EXPECT_EQ(store.load().maximum_repeat, 9);
}

TEST(SettingsStore, AFileThatCannotBeReadIsKeptBesideItselfBeforeTheFirstSave) {
    // The user's real file, cut short as a crash or a full disk would leave it.
    AppSettings own;
    // Differs from the default of 50, so reading 50 below proves that nothing of the broken file
    // was used.
    own.maximum_repeat = 9;
    own.custom_aliases.emplace_back("n", "go north");
    // Gives the text of a settings file without touching the disk; half of it is an object that
    // never closes.
    const std::string whole = SettingsStore::serialise(own);
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: a folder in its place
        const char* reason;
    };
    // An empty file counts as damaged and is kept too, unlike a missing one. The reason texts are
    // compared exactly.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), "it is not valid JSON text (it may have been cut short)"},
        {"empty", std::string(""), "it is not valid JSON text (it may have been cut short)"},
        {"not UTF-8", std::string("{\"maximum_repeat\": 9, \"x\": \"\xff\"}"),
         "it is not valid JSON text (it may have been cut short)"},
        {"a list", std::string("[1, 2]"), "it does not hold the settings"},
        {"a folder", std::nullopt, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SettingsStore store(dir / "settings.json");
        if (c.content)
            write_file(store.path, *c.content);
        else
            std::filesystem::create_directories(store.path / "inside");
        EXPECT_EQ(store.load().maximum_repeat, 50);
        // Stops the test here if nothing was reported, since the following lines dereference it.
        ASSERT_TRUE(store.unreadable());
        EXPECT_EQ(store.unreadable()->path, store.path);
        EXPECT_EQ(store.unreadable()->reason, c.reason);
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.unreadable")) << "loading writes nothing";

        // Saving moves the unreadable file aside first and then writes, so both the old bytes and
        // the new settings exist afterwards.
        store.save(AppSettings());
        const std::filesystem::path kept = dir / "settings.json.unreadable";
        if (c.content)
            EXPECT_EQ(read_file(kept), *c.content);
        else
            EXPECT_TRUE(std::filesystem::exists(kept / "inside"));
        EXPECT_EQ(read_file(store.path), SettingsStore::serialise(AppSettings()));
        // A successful save clears the report.
        EXPECT_FALSE(store.unreadable());

        // The file breaks again later: the first kept copy stays as it was.
        write_file(store.path, "{");
        // Loading is what notices the damage; keep_unreadable acts on what the last load found.
        store.load();
        // The plain .unreadable name is already taken by the first copy, so the next one gets .2
        // and nothing is overwritten.
        EXPECT_EQ(store.keep_unreadable(), dir / "settings.json.unreadable.2");
        EXPECT_EQ(read_file(dir / "settings.json.unreadable.2"), "{");
        EXPECT_TRUE(std::filesystem::exists(kept));
        EXPECT_FALSE(std::filesystem::exists(store.path)) << "kept at once, ahead of any save";
        EXPECT_EQ(store.keep_unreadable(), std::nullopt) << "kept once";
    }

    // A missing file and a readable one are nothing to keep.
    TempDir dir;
    SettingsStore store(dir / "settings.json");
    store.load();
    // A missing file is normal on a first start and must not be reported as damaged.
    EXPECT_FALSE(store.unreadable());
    store.save(own);
    EXPECT_EQ(store.load().maximum_repeat, 9);
    EXPECT_FALSE(store.unreadable());
    // With nothing unreadable noted, the call returns no path.
    EXPECT_EQ(store.keep_unreadable(), std::nullopt);
}

}  // namespace
}  // namespace quill
