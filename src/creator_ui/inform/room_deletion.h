#pragma once
// What deleting a room takes from the rest of the story: every sentence that
// still names the room makes Inform create it again, empty, so the sentences
// that only map it (its connections, in either direction, and its place in
// a region) go with it, and every other sentence that names it (a thing in
// it, a door placed by it, a rule about it) is listed for the author. The
// delete question and the status line after it say both.
//
// Pure functions of the text; what is quoted or in a comment is no sentence
// about the room.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::creator_ui {

struct RoomSentences {
    std::string source;                                     // the text without the sentences that only map the room
    std::vector<std::string> removed;                       // those sentences, stripped, in text order
    std::vector<std::pair<std::size_t, std::string>> kept;  // the others that name it: their line in `source`, stripped

    bool operator==(const RoomSentences&) const = default;
};

// The room's own lines already gone from source; room as the explorer shows
// it (a room under a made source name is found by that name too). Line
// breaks of the lines kept stay as they were.
RoomSentences remove_room_sentences(std::string_view source, std::string_view room);

// The delete question's paragraphs about them (empty when there are none),
// and the status line's sentences (empty too).
std::string room_sentences_question(const RoomSentences& sentences);
std::string room_sentences_status(const RoomSentences& sentences);

}  // namespace quill::creator_ui
