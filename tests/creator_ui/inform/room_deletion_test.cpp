// What a room's deletion takes from the rest of the story and what it names.
#include "creator_ui/inform/room_deletion.h"

#include <gtest/gtest.h>

#include <string>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_rooms.h"

namespace quill::creator_ui {
namespace {

// Sentences listed as removed carry no line break, while connection_source ends its text with one.
// Testing for empty first lets a text of line breaks alone end as an empty string.
std::string text_without_break(std::string line) {
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// A room Inform would misread goes by a made source name; its sentences are
// found by that name, in the story's own directions too.
TEST(RoomDeletion, ARoomUnderAMadeSourceNameIsFoundInEveryDirectionAndNamedWhereItStays) {
    const std::string london = inform_names::source_name("London, 1888");
    // The test proves something only if this name is really replaced; were it kept as typed,
    // finding the room by its made name would go untested.
    ASSERT_NE(london, "London, 1888");
    const std::string connection = connection_source({"Tower stair", "west", "London, 1888"});
    // Two sentences are to go: the connection on the second line, written with a built-in
    // direction, and the one placing the room by "widdershins", a direction this story defines
    // itself.
    const std::string source = "Tower stair is a room.\n" + connection +
                               "The widdershins is a direction.\nThe opposite of widdershins is deasil.\n"
                               "The deasil is a direction.\nThe opposite of deasil is widdershins.\n"
                               "Cellar is a room.\n" +
                               london + " is widdershins from Cellar.\n"
                               "The lamp is a thing in " + london + ".\n"
                               "Every turn when the player is in " + london + ":\n"
                               "\tsay \"Fog.\"\n";
    const RoomSentences found = remove_room_sentences(source, "London, 1888");
    EXPECT_EQ(found.removed, (std::vector<std::string>{text_without_break(connection),
                                                       london + " is widdershins from Cellar."}));
    EXPECT_EQ(found.kept, (std::vector<std::pair<std::size_t, std::string>>{
                              {7, "The lamp is a thing in " + london + "."},
                              {8, "Every turn when the player is in " + london + ":"}}));
    // The sentences defining the directions stay, although the removed sentence was the one that
    // used widdershins. The rule keeps its body too.
    EXPECT_EQ(found.source, "Tower stair is a room.\nThe widdershins is a direction.\n"
                            "The opposite of widdershins is deasil.\nThe deasil is a direction.\n"
                            "The opposite of deasil is widdershins.\nCellar is a room.\n"
                            "The lamp is a thing in " + london + ".\nEvery turn when the player is in " + london +
                                ":\n\tsay \"Fog.\"\n");
    // The status begins with a space, so it can follow another sentence directly.
    EXPECT_EQ(room_sentences_status(found),
              " Also removed 2 sentences that led to it or placed it. Still naming it: lines 7 and 8.");
    // Nothing that names it: nothing to say.
    const RoomSentences none = remove_room_sentences("Hall is a room.\n", "London, 1888");
    // With no mention of the room the text comes back unchanged, and question and status are both
    // empty.
    EXPECT_EQ(none.source, "Hall is a room.\n");
    EXPECT_EQ(room_sentences_question(none), "");
    EXPECT_EQ(room_sentences_status(none), "");
}

}  // namespace
}  // namespace quill::creator_ui
