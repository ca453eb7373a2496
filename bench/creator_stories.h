#pragma once
// Stories of a chosen size for the creator's growth benchmarks, each built the
// same way at every size so that only the size differs between runs.
#include <string>

#include "creator_ui/gamebook/model.h"
#include "creator_ui/tads/model.h"

namespace quill::bench {

// An Inform source of `rooms` rooms in a row, each with a way to the one
// before, a thing in it, and a person in every tenth.
inline std::string inform_rooms(int rooms) {
    std::string out = "\"The Long House\" by Ann\n\nChapter 1 - The Rooms\n\n";
    for (int i = 0; i < rooms; ++i) {
        const std::string k = std::to_string(i);
        out += "The Room " + k + " is a room. \"A plain room, number " + k + ".\"\n";
        if (i > 0) out += "The Room " + k + " is north of the Room " + std::to_string(i - 1) + ".\n";
        out += "The lamp " + k + " is a device in the Room " + k + ".\n";
        if (i % 10 == 0) out += "Guard " + k + " is a man in the Room " + k + ".\n";
    }
    return out;
}

// A TADS project of `rooms` rooms in a row, joined both ways, an object in
// each, a character with two topics in every tenth and a door in every tenth.
inline creator_ui::tads::TadsProject tads_rooms(int rooms) {
    using namespace creator_ui::tads;
    TadsProject project("bench.tads3", "Bench");
    // Not "room" and a number: the library has "room1" and "room2", and t3make
    // would refuse the project.
    const auto room_id = [](int i) { return "hall" + std::to_string(i); };
    project.start_room = room_id(0);
    for (int i = 0; i < rooms; ++i) {
        TadsRoom room{.identifier = room_id(i), .name = "Room " + std::to_string(i)};
        if (i + 1 < rooms) room.exits.set("north", room_id(i + 1));
        if (i > 0) room.exits.set("south", room_id(i - 1));
        project.rooms.push_back(std::move(room));
        const std::string k = std::to_string(i);
        project.objects.push_back({.identifier = "lamp" + k, .name = "lamp " + k, .location = room_id(i)});
        if (i % 10 == 0) {
            project.actors.push_back({.identifier = "guard" + k, .name = "guard " + k, .location = room_id(i)});
            for (const char* words : {"door", "key"})
                project.topics.push_back({.identifier = "topic" + k + words,
                                          .actor_id = "guard" + k,
                                          .keywords = words,
                                          .response = "Ask elsewhere."});
            if (i + 1 < rooms)
                project.doors.push_back({.identifier = "door" + k,
                                         .name = "door " + k,
                                         .room_a = room_id(i),
                                         .direction_a = "east",
                                         .room_b = room_id(i + 1),
                                         .direction_b = "west"});
        }
    }
    return project;
}

// A gamebook of `passages` passages, each with two choices onwards (the
// second skipping one), the last an ending.
inline creator_ui::gamebook::GamebookProject gamebook_passages(int passages) {
    using namespace creator_ui::gamebook;
    GamebookProject project;
    project.title = "The Long Road";
    const auto id = [](int i) { return "p" + std::to_string(i); };
    project.start_passage = id(0);
    for (int i = 0; i < passages; ++i) {
        GamebookPassage passage{.id = id(i), .title = "Passage " + std::to_string(i), .text = "The road goes on."};
        if (i + 1 == passages) {
            passage.ending = "win";
        } else {
            passage.choices.push_back({.text = "Walk on", .target = id(i + 1)});
            passage.choices.push_back({.text = "Run ahead", .target = id(std::min(i + 2, passages - 1))});
        }
        project.passages.push_back(std::move(passage));
    }
    return project;
}

}  // namespace quill::bench
