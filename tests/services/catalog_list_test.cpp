// The lists a catalogue store hands out share one reading of the file, and
// the older catalogue's repeated titles are settled within runs of equal
// folded titles.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/catalogues.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Joins title and description as "title=description", so one vector comparison checks the order,
// the titles and which value won. In the older layout the first array element becomes the
// description, hence "b=b3" below.
std::vector<std::string> titles_of(const CatalogList& games) {
    std::vector<std::string> out;
    for (const CatalogGame& g : games) out.push_back(g.title + "=" + g.description);
    return out;
}

TEST(CatalogList, LoadsOfOneReadingShareItAndAListOutlivesItsStoreAndTheFile) {
    TempDir root;
    const fs::path shipped = root / "program" / "catalogues" / "zcode_games.json";
    write_file(shipped, R"({"games": [{"title": "B", "url": "https://h.example/b.z5"},
                                      {"title": "A", "url": "https://h.example/a.z5"}]})");
    CatalogList kept;
    {
        const CatalogStore store(root / "program", root / "save");
        kept = store.load("zcode");
        const CatalogList again = store.load("zcode");
        // `kept` still holds its storage, so a second parse or copy could not sit at the same
        // address; equal pointers prove sharing.
        EXPECT_EQ(again.data(), kept.data()) << "an unchanged file is not parsed or copied again";
        EXPECT_EQ(store.load_with_fallback("zcode").games.data(), kept.data());

        // A copy of its own is a plain vector, apart from the shared list.
        std::vector<CatalogGame> own = kept;
        own.front().title = "Changed";
        EXPECT_EQ(kept.front().title, "A");

        write_file(shipped, R"({"games": [{"title": "C", "url": "https://h.example/c.z5"}]})");
        EXPECT_THAT(titles_of(store.load("zcode")), ElementsAre("C=No description is available."));
    }
    // The store is gone and the file has changed: the earlier list still holds its games.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].title, "A");
    EXPECT_EQ(kept.at(1).title, "B");
    // Index 2 is the first past a list of two; at() checks it and throws instead of reading beyond
    // the end.
    EXPECT_THROW(kept.at(2), std::out_of_range);
    EXPECT_THAT(titles_of(CatalogList()), IsEmpty());
}

TEST(CatalogList, OlderCatalogueTitlesRepeatedInEveryCaseTakeTheirFirstPlaceAndLastValue) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> games;
    };
    // In the first case the keys first appear as b, B, a, bB, and the last values are b3 and B2.
    // Sorting by folded title puts a first, then b before B in that first order, then bB. In the
    // second case the final "Z" has one element, too few for a game, so its earlier value is
    // dropped as well; "Y" is no list.
    const Case cases[] = {
        {"cases_interleaved",
         R"({"b": ["b1", "", ""], "B": ["B1", "", ""], "a": ["a1", "", ""], "b": ["b2", "", ""],
             "bB": ["x", "", ""], "B": ["B2", "", ""], "b": ["b3", "", ""]})",
         {"a=a1", "b=b3", "B=B2", "bB=x"}},
        {"a_later_unusable_value_takes_the_game_away",
         R"({"Z": ["z", "", ""], "z": ["z1", "", ""], "Z": ["gone"], "Y": 5})", {"z=z1"}},
        {"a_later_usable_value_brings_it_back_in_its_first_place",
         R"({"m": "none", "M": ["M1", "", ""], "m": ["m2", "", ""]})", {"m=m2", "M=M1"}},
        {"folding_is_full_case_folding",
         R"({"STRASSE": ["upper", "", ""], "straße": ["sharp", "", ""], "Strasse": ["mixed", "", ""]})",
         {"STRASSE=upper", "straße=sharp", "Strasse=mixed"}},
    };
    for (const Case& c : cases) {
        TempDir root;
        write_file(root / "program" / "games.json", c.text);
        // With no zcode_games.json in either folder, load("zcode") reads this games.json, the
        // older layout keyed by title.
        const CatalogStore store(root / "program", root / "save");
        EXPECT_EQ(titles_of(store.load("zcode")), c.games) << c.name;
    }
}

}  // namespace
}  // namespace quill
