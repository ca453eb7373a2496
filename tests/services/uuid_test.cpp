/*
 * Draws 64 ids and checks each one's shape, with version digit 4 and a variant digit from 8 to b,
 * and that none repeats.
 */
#include "services/uuid.h"

#include <gtest/gtest.h>

#include <set>

#include "util/regex.h"

namespace quill {
namespace {

TEST(Uuid, IsRandomVersionFourInCanonicalForm) {
    const Regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string id = uuid4();
        EXPECT_TRUE(form.fullmatch(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace quill
