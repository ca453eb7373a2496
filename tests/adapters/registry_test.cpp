/*
 * Checks how a story file is matched to an adapter and an interpreter. The registry under test
 * gets a temporary program folder and factories that start nothing but log what they were asked to
 * build. A call goes from the story's suffix, and for some Blorb names from the file's content, to
 * a kind, then to an executable in the engines folder, and last to that kind's factory, whose log
 * entry the tests read. The Blorb tests build their files byte by byte and also call the format
 * detection directly.
 */
#include "adapters/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

// What a factory was asked to build.
struct Built {
    AdapterKind kind;
    fs::path executable;
    // Names are kept because two std::function objects cannot be compared with each other; a set
    // makes the order of the checks irrelevant.
    std::set<std::string> callbacks;  // the names of the callbacks it was given
};

// The least that satisfies the adapter interface: the registry has to return an object, but these
// tests judge only the log entry made before it.
class FakeAdapter : public GameAdapter {
public:
    FakeAdapter(const AdapterCallbacks& c) : GameAdapter(c.on_output, c.on_exit) {}
    void start(const fs::path&, const fs::path&) override {}
    void send(const std::string&) override {}
    std::optional<int> poll() override { return std::nullopt; }
    void stop() override {}
};

AdapterFactory recording(AdapterKind kind, std::vector<Built>& log) {
    // The log is captured by reference, so it must outlive the registry that holds this factory.
    // The kind is copied, which lets an entry tell which of several factories was chosen.
    return [kind, &log](const fs::path& executable, const AdapterCallbacks& c) {
        Built b{kind, executable, {}};
        // An empty callback tests as false and adds no name, so the set shows what the registry
        // really passed on.
        if (c.on_output) b.callbacks.insert("output");
        if (c.on_exit) b.callbacks.insert("exit");
        if (c.on_status) b.callbacks.insert("status");
        if (c.on_input_mode) b.callbacks.insert("input_mode");
        if (c.on_file_prompt) b.callbacks.insert("file_prompt");
        if (c.on_hyperlinks) b.callbacks.insert("hyperlinks");
        log.push_back(b);
        return std::make_unique<FakeAdapter>(c);
    };
}

// A program folder whose engines folder holds the named files (nothing when
// `engines` is nothing: then there is no engines folder at all).
class ProgramFolder {
public:
    // Tells three states apart: no value leaves out the engines folder, an empty list makes an
    // empty one, and names fill it with small files. Their content does not matter here, since no
    // interpreter is started.
    explicit ProgramFolder(const std::optional<std::vector<std::string>>& engines) {
        if (!engines) return;
        fs::create_directories(dir / "engines");
        for (const std::string& name : *engines) write_file(dir / "engines" / name, "#!/bin/sh\n");
    }
    AdapterRegistry registry(std::vector<Built>& log) const {
        // One factory per kind, all writing to the same log, so a wrong choice shows up as an
        // entry with the wrong kind.
        return AdapterRegistry(dir.path(), {recording(AdapterKind::FROTZ, log), recording(AdapterKind::TADS, log),
                                            recording(AdapterKind::REMGLK, log)});
    }
    TempDir dir;
};

// Builds the adapter for `name` with all six callbacks, as the session does.
std::vector<Built> create(const AdapterRegistry& registry, const fs::path& story, std::vector<Built>& log) {
    // Cleared before the call, so the result holds this call's builds alone. If create_for throws,
    // the log stays empty unless a factory had already run, which the refusal cases rely on.
    log.clear();
    registry.create_for(
        story, [](const std::string&) {}, [](int, const std::string&) {}, [](const std::string&) {},
        [](const InputMode&) {}, [](const FilePromptRequest&) { return std::optional<std::string>(); },
        [](const std::vector<HyperlinkChoice>&) {});
    return log;
}

// The refusal of a name no engine plays: its suffix is the reason, and the
// suffixes that play are named.
std::string refused(const std::string& suffix) {
    // The suffix is quoted with the letter case of the file name, so "NOTES.TXT" is refused for
    // ".TXT". An empty suffix gets its own wording, as there is nothing to quote.
    const std::string named =
        suffix.empty() ? std::string("The file's name has no suffix") : "The file's name ends in \"" + suffix + "\"";
    return named + ", and no engine plays such a file. Story files play under the suffixes .z1 to .z8, .zblorb, .ulx, "
                   ".gblorb, .glb, .blorb, .blb, .t3 and .gam.";
}

// The order counts: the last test compares this list with ENGINE_FILES element by element.
const std::vector<std::string> ALL_ENGINES = {"dfrotz", "dfrotz32", "remglk-glulxe", "t3run", "tr32", "t23run"};

TEST(AdapterRegistry, ChoosesTheKindBySuffixInAnyLetterCase) {
    struct Case {
        const char* name;
        std::optional<AdapterKind> kind;  // nothing: refused
        std::string message;
    };
    const AdapterKind F = AdapterKind::FROTZ, T = AdapterKind::TADS, R = AdapterKind::REMGLK;
    // The refused rows follow std::filesystem's idea of an extension: ".z5" is a hidden name
    // without one, "story." has the extension ".", and a dot in a parent folder, as in
    // "story.z5.d/README", does not count.
    const Case cases[] = {
        {"story.z1", F, ""}, {"STORY.Z1", F, ""}, {"story.z2", F, ""}, {"STORY.Z2", F, ""},
        {"story.z3", F, ""}, {"STORY.Z3", F, ""}, {"story.z4", F, ""}, {"STORY.Z4", F, ""},
        {"story.z5", F, ""}, {"STORY.Z5", F, ""}, {"story.z6", F, ""}, {"STORY.Z6", F, ""},
        {"story.z7", F, ""}, {"STORY.Z7", F, ""}, {"story.z8", F, ""}, {"STORY.Z8", F, ""},
        {"story.zblorb", F, ""}, {"STORY.ZBLORB", F, ""},
        // Blorb names whose file is missing: nothing is detected, Frotz takes them.
        {"story.blb", F, ""}, {"STORY.BLB", F, ""}, {"story.blorb", F, ""}, {"STORY.BLORB", F, ""},
        {"story.ulx", R, ""}, {"Story.ULX", R, ""}, {"story.gblorb", R, ""}, {"STORY.GBLORB", R, ""},
        {"story.glb", R, ""}, {"STORY.GLB", R, ""},
        {"game.t3", T, ""}, {"GAME.T3", T, ""}, {"game.gam", T, ""}, {"Game.GAM", T, ""},
        {"story.z9", std::nullopt, refused(".z9")},
        {"game.t3x", std::nullopt, refused(".t3x")},
        {"notes.txt", std::nullopt, refused(".txt")},
        {"NOTES.TXT", std::nullopt, refused(".TXT")},
        {"README", std::nullopt, refused("")},
        {".z5", std::nullopt, refused("")},
        {"story.", std::nullopt, refused(".")},
        {"/games/story.z5.d/README", std::nullopt, refused("")},
    };
    // The same names run with no engines folder, a full one and an empty one, because the kind and
    // the refusals must not depend on what is installed.
    for (const auto& engines : {std::optional<std::vector<std::string>>(), std::optional(ALL_ENGINES),
                                std::optional(std::vector<std::string>{})}) {
        ProgramFolder folder(engines);
        std::vector<Built> log;
        AdapterRegistry registry = folder.registry(log);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (engines ? " with " + std::to_string(engines->size()) + " engines"
                                                        : " without an engines folder"));
            // No such file is created, so the name alone decides. A row with an absolute path
            // replaces the folder in front of it, as the path operator does.
            fs::path story = folder.dir / "games" / c.name;
            if (c.kind) {
                std::vector<Built> built = create(registry, story, log);
                // A fatal check, so that the entry below is not read from an empty list.
                ASSERT_EQ(built.size(), 1u);
                EXPECT_EQ(built[0].kind, *c.kind);
            } else {
                try {
                    create(registry, story, log);
                    // Records the failure without leaving the test, so the remaining names are
                    // still tried.
                    ADD_FAILURE() << "no error";
                } catch (const ValueError& e) {
                    EXPECT_EQ(std::string(e.what()), c.message);
                }
                EXPECT_TRUE(log.empty()) << "an adapter was built";
            }
        }
    }
}

// Where two interpreters play the same kind of story, the first name wins if it is there, and the
// second is taken only when it stands alone. With neither, the first name is still returned:
// "a.gam" gives "tr32" from an empty folder. A TADS 3 story never falls back to the TADS 2 names.
TEST(AdapterRegistry, ChoosesTheInterpreterFromWhatTheEnginesFolderHolds) {
    struct Case {
        const char* story;
        std::vector<std::string> installed;
        const char* engine;
    };
    const Case cases[] = {
        // With neither Frotz installed, the launcher the build writes, which start then reports missing.
        {"a.z5", {}, "dfrotz"},
        {"a.z5", {"dfrotz"}, "dfrotz"},
        {"a.z5", {"dfrotz32"}, "dfrotz32"},
        {"a.z5", {"dfrotz", "dfrotz32"}, "dfrotz"},
        {"a.gam", {"tr32", "t23run"}, "tr32"},
        {"a.gam", {"t23run"}, "t23run"},
        {"a.GAM", {"t23run"}, "t23run"},
        {"a.gam", {}, "tr32"},
        {"a.t3", {}, "t3run"},
        {"a.t3", {"tr32", "t23run"}, "t3run"},
        {"a.ulx", {}, "remglk-glulxe"},
        {"a.ulx", ALL_ENGINES, "remglk-glulxe"},
    };
    for (const Case& c : cases) {
        ProgramFolder folder(c.installed);
        std::vector<Built> log;
        std::vector<Built> built = create(folder.registry(log), folder.dir / c.story, log);
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0].executable, folder.dir / "engines" / c.engine)
            << c.story << " with " << testing::PrintToString(c.installed);
    }
}

TEST(AdapterRegistry, LooksAtTheEnginesFolderAfreshAtEveryCall) {
    ProgramFolder folder(std::vector<std::string>{"dfrotz32"});
    // A folder by the interpreter's name is no interpreter; a link to one is.
    fs::create_directories(folder.dir / "engines" / "dfrotz");
    std::vector<Built> log;
    // One registry serves both calls below, so an answer remembered from the first would fail the
    // second.
    AdapterRegistry registry = folder.registry(log);
    EXPECT_EQ(create(registry, "a.z5", log).at(0).executable, folder.dir / "engines" / "dfrotz32");

    // Frees the name for the link. The folder is empty, which fs::remove requires.
    fs::remove(folder.dir / "engines" / "dfrotz");
    write_file(folder.dir / "real-dfrotz", "#!/bin/sh\n");
    fs::create_symlink(folder.dir / "real-dfrotz", folder.dir / "engines" / "dfrotz");
    // Now both Frotz names are present and the preferred one wins, reached through the link; the
    // path returned is the link's own, not that of its target.
    EXPECT_EQ(create(registry, "a.z5", log).at(0).executable, folder.dir / "engines" / "dfrotz");
}

// The caller hands over all six each time, so a name missing from a set was held back by the
// registry for that kind.
TEST(AdapterRegistry, GivesEachKindOnlyTheCallbacksItTakes) {
    ProgramFolder folder(ALL_ENGINES);
    std::vector<Built> log;
    AdapterRegistry registry = folder.registry(log);
    using Names = std::set<std::string>;
    EXPECT_EQ(create(registry, "a.z5", log).at(0).callbacks, Names({"output", "exit", "status", "input_mode"}));
    EXPECT_EQ(create(registry, "a.t3", log).at(0).callbacks, Names({"output", "exit", "input_mode"}));
    EXPECT_EQ(create(registry, "a.ulx", log).at(0).callbacks,
              Names({"output", "exit", "status", "input_mode", "file_prompt", "hyperlinks"}));

    // Optional callbacks the session leaves out stay absent.
    log.clear();
    // Uses the kind that takes all six, so the absent names can only come from the caller leaving
    // them out.
    registry.create_for("a.ulx", [](const std::string&) {}, [](int, const std::string&) {});
    EXPECT_EQ(log.at(0).callbacks, Names({"output", "exit"}));
}

TEST(AdapterRegistry, SaysWhichKindIsMissingWhenThisProgramHasNoAdapterForIt) {
    TempDir dir;
    // With no factories at all, the suffix is still recognised and the failure comes later, as a
    // StateError. That keeps it apart from the ValueError for a name no engine plays.
    AdapterRegistry registry(dir.path(), AdapterFactories{});
    try {
        registry.create_for("a.t3", [](const std::string&) {}, [](int, const std::string&) {});
        FAIL() << "no error";
    } catch (const StateError& e) {
        EXPECT_EQ(std::string(e.what()), "This copy of Quillmere cannot run TADS games: its adapter for them is missing.");
    }
    EXPECT_EQ(registry.application_directory, dir.path());
}

// ---------------------------------------------------------------- Blorb files

std::string be32(std::uint32_t v) {
    // Highest byte first, as Blorb numbers are stored: 300 becomes 00 00 01 2C.
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

std::string chunk(const std::string& type, const std::string& data) {
    std::string out = type + be32(static_cast<std::uint32_t>(data.size())) + data;
    // Chunks start at even offsets, so odd data gets a zero byte that the length field does not
    // count: one byte of data has length 1 but makes a chunk of 10 bytes.
    if (data.size() % 2) out += '\0';
    return out;
}

// The length covers "IFRS" and the body but not the first eight bytes, hence the added 4. An empty
// body gives a file of 12 bytes with length 4.
std::string form(const std::string& body) { return "FORM" + be32(static_cast<std::uint32_t>(body.size() + 4)) + "IFRS" + body; }

struct Resource {
    std::string usage;  // "Exec", "Pict", "Snd "
    std::string type;   // chunk type
    std::string data;
};

// A Blorb with a resource index as its first chunk, pointing at each resource.
std::string indexed_blorb(const std::vector<Resource>& resources, std::int64_t exec_offset_shift = 0) {
    // The index has to hold offsets of chunks that come after it, so its size is worked out first:
    // 8 bytes of header, 4 for the count and 12 per entry. Two resources make 36, and with the 12
    // bytes of the file header the first resource starts at 48. The index data is 4 + 12n bytes,
    // an even number, so no padding shifts this.
    std::size_t index_size = 8 + 4 + 12 * resources.size();
    std::size_t offset = 12 + index_size;
    std::string entries;
    std::string chunks;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        std::int64_t start = static_cast<std::int64_t>(offset + chunks.size());
        // Only the entry is moved, not the chunk, which gives an index that points to the wrong
        // place. A shift of 2 turns 48 into 50, where the bytes read "OD" and half of the length
        // instead of a chunk type.
        if (resources[i].usage == "Exec") start += exec_offset_shift;
        entries += resources[i].usage + be32(static_cast<std::uint32_t>(i)) + be32(static_cast<std::uint32_t>(start));
        chunks += chunk(resources[i].type, resources[i].data);
    }
    return form(chunk("RIdx", be32(static_cast<std::uint32_t>(resources.size())) + entries) + chunks);
}

// A usable Exec entry settles the format, whatever other resources contain. If it is missing, out
// of range or points at no known type, the whole file is searched, and GLUL wins when both marks
// occur. A file without the FORM and IFRS header gets no answer, even with marks in it.
TEST(DetectBlorbFormat, ReadsTheIndexFirstAndSearchesForMarksOnlyWithoutOne) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> format;
    };
    // Decoys: each holds the mark of the other format inside media data, so a plain search would
    // give the wrong answer for a file with a good index.
    const std::string picture_with_glul = "\x89PNG....GLUL....";
    const std::string sound_with_zcod = "OggS..ZCOD..";
    // The row with the oversized index claims 300 entries, 3604 bytes with the count, while 8
    // bytes follow. It must be dropped without reading past the end. The row of eleven bytes
    // passes its length, as the zeros would otherwise end the string early.
    const Case cases[] = {
        {"a Z-code Blorb whose picture holds GLUL",
         indexed_blorb({{"Exec", "ZCOD", "\x05zcode"}, {"Pict", "PNG ", picture_with_glul}}), "zcode"},
        {"a Glulx Blorb whose sound holds ZCOD",
         indexed_blorb({{"Pict", "PNG ", "x"}, {"Exec", "GLUL", "Glul\x00\x03"}, {"Snd ", "OGGV", sound_with_zcod}}),
         "glulx"},
        {"an index without Exec: the marks decide", indexed_blorb({{"Pict", "PNG ", picture_with_glul}}), "glulx"},
        {"an Exec entry past the end: the marks decide",
         indexed_blorb({{"Exec", "ZCOD", "z"}, {"Pict", "PNG ", picture_with_glul}}, 1 << 20), "glulx"},
        {"an Exec entry at another chunk type: the marks decide",
         indexed_blorb({{"Exec", "ZCOD", "z"}, {"Pict", "PNG ", "GLUL"}}, 2), "glulx"},
        {"both marks without an index", form(chunk("ZCOD", "zz") + chunk("GLUL", "gg")), "glulx"},
        {"only ZCOD without an index", form(chunk("ZCOD", "zz")), "zcode"},
        {"neither mark", form(chunk("PNG ", "picture")), std::nullopt},
        {"an index that claims more than the file holds",
         form("RIdx" + be32(4000) + be32(300) + "ExecGLUL"), "glulx"},
        {"eleven bytes", std::string("FORM\0\0\0\0IFR", 11), std::nullopt},
        {"FORM without IFRS", "FORM" + be32(8) + "IFZZGLULZCOD", std::nullopt},
        {"IFRS without FORM", "FROM" + be32(8) + "IFRSGLULZCOD", std::nullopt},
        {"empty", "", std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        fs::path file = dir / "story.blorb";
        write_file(file, c.bytes);
        EXPECT_EQ(detect_blorb_format(file), c.format) << c.what;
    }
}

TEST(DetectBlorbFormat, FindsAMarkThatStraddlesTwoPiecesOfTheSearch) {
    TempDir dir;
    for (const std::string mark : {"GLUL", "ZCOD"}) {
        // The mark has four letters, so 1 to 3 are the splits that leave a part of it on each side
        // of the border.
        for (std::size_t split = 1; split < 4; ++split) {
            std::string bytes = form("");
            // Fills up to just before the border, so the mark starts `split` bytes ahead of it. A
            // search that looked at each piece by itself would miss it. The filler letters occur
            // in neither mark.
            bytes.resize(BLORB_SCAN_PIECE - split, 'x');
            bytes += mark;
            bytes.resize(BLORB_SCAN_PIECE * 2 + 100, 'y');
            write_file(dir / "big.blb", bytes);
            EXPECT_EQ(detect_blorb_format(dir / "big.blb"), mark == "GLUL" ? "glulx" : "zcode")
                << mark << " split after " << (4 - split) << " bytes";
        }
    }
    // GLUL in a later piece still wins over ZCOD in an earlier one.
    std::string bytes = form(chunk("ZCOD", "z"));
    // Puts GLUL at the very start of the fourth piece, while ZCOD is in the first. Stopping at the
    // first mark found would answer "zcode".
    bytes.resize(BLORB_SCAN_PIECE * 3, '.');
    bytes += "GLUL";
    write_file(dir / "late.blb", bytes);
    EXPECT_EQ(detect_blorb_format(dir / "late.blb"), "glulx");
}

TEST(DetectBlorbFormat, AnswersNothingForWhatCannotBeRead) {
    TempDir dir;
    // Failure to read is an answer of nothing, not an exception. The registry depends on this when
    // it gives a missing Blorb to Frotz.
    EXPECT_EQ(detect_blorb_format(dir / "missing.blorb"), std::nullopt);
    fs::create_directories(dir / "folder.blorb");
    EXPECT_EQ(detect_blorb_format(dir / "folder.blorb"), std::nullopt);
    // A file whose reading fails with an error (this one reports I/O errors at offset 0).
    fs::create_symlink("/proc/self/mem", dir / "unreadable.blorb");
    EXPECT_EQ(detect_blorb_format(dir / "unreadable.blorb"), std::nullopt);
}

TEST(AdapterRegistry, LetsABlorbsContentDecideOnlyForBlorbSuffixes) {
    ProgramFolder folder(ALL_ENGINES);
    std::vector<Built> log;
    AdapterRegistry registry = folder.registry(log);
    const std::string glulx = indexed_blorb({{"Exec", "GLUL", "g"}});
    // Its picture is a bare GLUL, so the FROTZ row below holds only if the registry goes by the
    // index.
    const std::string zcode = indexed_blorb({{"Exec", "ZCOD", "z"}, {"Pict", "PNG ", "GLUL"}});
    struct Case {
        const char* name;
        std::string bytes;
        AdapterKind kind;
    };
    // For .blorb and .blb the content decides, and Frotz is taken when it tells nothing, as with a
    // picture alone or eleven bytes without a header. The last rows pair a suffix with content of
    // the other format to show that the suffix wins.
    const Case cases[] = {
        {"a.blorb", glulx, AdapterKind::REMGLK},
        {"A.BLB", glulx, AdapterKind::REMGLK},
        {"a.blorb", zcode, AdapterKind::FROTZ},
        {"a.blb", form(chunk("PNG ", "p")), AdapterKind::FROTZ},
        {"a.blb", std::string(11, 'F'), AdapterKind::FROTZ},
        // Suffixes that decide without opening the file.
        {"a.zblorb", glulx, AdapterKind::FROTZ},
        {"a.gblorb", zcode, AdapterKind::REMGLK},
        {"a.ulx", zcode, AdapterKind::REMGLK},
    };
    for (const Case& c : cases) {
        fs::path story = folder.dir / "games" / c.name;
        write_file(story, c.bytes);
        EXPECT_EQ(create(registry, story, log).at(0).kind, c.kind) << c.name;
        // Names recur in the table, so each row starts without the file of the one before.
        fs::remove(story);
    }
}

// ENGINE_FILES has to name the interpreters in the order of ALL_ENGINES. The about box shows five
// labels for the six files, because "tr32" and "t23run" both play TADS 2 and only one is listed.
TEST(EngineFiles, ListEveryInterpreterOnceWithTheAboutBoxLeavingOutTheOlderTads2Name) {
    std::vector<std::string> all, about;
    for (const EngineFile& e : ENGINE_FILES) {
        all.push_back(e.file_name);
        if (e.in_about_box) about.push_back(e.label);
    }
    EXPECT_EQ(all, ALL_ENGINES);
    EXPECT_EQ(about, (std::vector<std::string>{"Z-machine, modern", "Z-machine, 32-bit fallback", "Glulx", "TADS 3",
                                               "TADS 2"}));
    // The tests above read from /proc and so belong to Linux, where this has to be false.
    EXPECT_FALSE(is_32bit_windows());
}

}  // namespace
}  // namespace quill
