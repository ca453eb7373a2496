// The structural check before a TADS build and its report.
#include <gtest/gtest.h>

#include <functional>

#include "creator_ui/tads/preflight.h"

namespace quill::creator_ui::tads {

// Found by the test framework through the record's namespace.
void PrintTo(const PreflightIssue& issue, std::ostream* out) { *out << issue.severity << ": " << issue.message; }

namespace {

// Holds both headers that the check looks for, so a case that gives no source of its own gets no
// header finding.
const char* const SOURCE = "#include <adv3.h>\n#include <en_us.h>\n";
// Holds the three entries the check wants, in the order in which missing ones are reported. A case
// that needs another makefile must spell out SOURCE first, because the makefile is the last field
// of the table's rows.
const char* const MAKEFILE = "-lib system\n-lib adv3/adv3\n-source story\n";

// A project with one room that is the start room: nothing to report.
TadsProject clean() {
    TadsProject project("/p", "T");
    // The start room is not set here: the identifier has to match the one a new TadsProject
    // already names, or the clean case would report a missing starting room.
    project.rooms = {{.identifier = "startingRoom", .name = "Start"}};
    return project;
}

TadsObject object(const char* identifier) { return {.identifier = identifier, .name = identifier}; }
TadsVerb verb(const char* name, const char* command) {
    return {.identifier = name, .name = name, .command = command};
}
// The identifier is the name without its blanks.
TadsDoor door(const char* name, const char* a, const char* b) {
    // The findings on identifiers and those on doors quote different fields. "Iron door" becomes
    // the identifier "Irondoor", which is valid, while the door messages still show the name with
    // its blank; without the erase each such case would also report an invalid identifier.
    std::string identifier = name;
    std::erase(identifier, ' ');
    // Both default directions are valid ones, so a case gets a direction finding only where it
    // overwrites them.
    return {.identifier = identifier, .name = name, .room_a = a, .direction_a = "north", .room_b = b,
            .direction_b = "south"};
}

PreflightIssue error(std::string message) { return {"error", std::move(message)}; }
PreflightIssue warning(std::string message) { return {"warning", std::move(message)}; }

TEST(TadsPreflight, Findings) {
    // The two defaulted fields come last so that most rows can stop after the expected issues,
    // which are listed in the exact order the check must give them.
    struct Case {
        const char* what;
        std::function<void(TadsProject&)> change;
        std::vector<PreflightIssue> issues;
        const char* source = SOURCE;
        const char* makefile = MAKEFILE;
    };
    const Case cases[] = {
        {"a clean project", [](TadsProject&) {}, {}},
        {"no records and no start room",
         [](TadsProject& p) {
             // Clearing the rooms is not enough for a silent result: the project would still name
             // its start room, which is just what the next case reports.
             p.rooms.clear();
             p.start_room = "";
         },
         {}},
        {"no rooms but a start room", [](TadsProject& p) { p.rooms.clear(); },
         {error("The starting room no longer exists.")}},
        {"invalid and valid identifiers",
         [](TadsProject& p) {
             // Seven identifiers give four findings. A leading digit, a blank, a letter outside
             // ASCII and a trailing line break are refused, the last showing that the whole text
             // must match and not just its first line. A leading underscore passes, and so does
             // "Nil", since keywords are compared with their case.
             for (const char* id : {"2ndHall", "dark hall", "Öffnung", "_hall", "Hall_2", "hall\n", "Nil"}) {
                 p.objects.push_back(object(id));
             }
         },
         {error("Invalid TADS identifier: 2ndHall"), error("Invalid TADS identifier: dark hall"),
          error("Invalid TADS identifier: Öffnung"), error("Invalid TADS identifier: hall\n")}},
        {"keywords are invalid",
         [](TadsProject& p) {
             // The second "nil" is told as invalid again and not as a duplicate: an identifier
             // that fails the first test never reaches the comparison with the others.
             p.objects = {object("nil"), object("self"), object("propertyset"), object("nil")};
         },
         {error("Invalid TADS identifier: nil"), error("Invalid TADS identifier: self"),
          error("Invalid TADS identifier: propertyset"), error("Invalid TADS identifier: nil")}},
        {"a duplicate is reported at the later list",
         [](TadsProject& p) {
             p.topics = {{.identifier = "startingRoom", .actor_id = "a", .keywords = "k", .response = "r"}};
         },
         {error("Duplicate TADS identifier: startingRoom")}},
        {"three alike give two duplicates",
         [](TadsProject& p) { p.objects = {object("coin"), object("coin"), object("coin")}; },
         {error("Duplicate TADS identifier: coin"), error("Duplicate TADS identifier: coin")}},
        {"alike invalid and empty identifiers are never duplicates",
         [](TadsProject& p) { p.objects = {object("9"), object("9"), object(""), object("")}; },
         {error("Invalid TADS identifier: 9"), error("Invalid TADS identifier: 9"),
          error("An item has an empty internal identifier."), error("An item has an empty internal identifier.")}},
        {"me comes after every other identifier finding",
         [](TadsProject& p) { p.objects = {object("me"), object("Me"), object("x y")}; },
         {error("Invalid TADS identifier: x y"), error("Duplicate TADS identifier: me")}},
        {"names the generated source defines",
         [](TadsProject& p) {
             // The findings follow the generator's own order of names, not the order of these
             // objects: versionInfo is third here but reported first. The records are taken in
             // first, and the generated names then clash with them.
             p.objects = {object("gameMain"), object("quillState"), object("versionInfo"),
                          object("quillEventStarter"), object("quillEndingWatcher"), object("quillEndingStarter")};
         },
         {error("Duplicate TADS identifier: versionInfo"), error("Duplicate TADS identifier: gameMain"),
          error("Duplicate TADS identifier: quillState"), error("Duplicate TADS identifier: quillEventStarter"),
          error("Duplicate TADS identifier: quillEndingWatcher"),
          error("Duplicate TADS identifier: quillEndingStarter")}},
        {"startingRoom is the generator's only when there are no rooms",
         [](TadsProject& p) {
             // With the rooms gone the generator defines startingRoom itself, so a single object
             // of that name is already a duplicate.
             p.rooms.clear();
             p.start_room = "";
             p.objects = {object("startingRoom")};
         },
         {error("Duplicate TADS identifier: startingRoom")}},
        {"names derived from doors, characters and verbs, each once",
         [](TadsProject& p) {
             p.rooms.push_back({.identifier = "hall", .name = "Hall"});
             // Two doors of one identifier give one finding for "gate". Their derived name
             // gateOtherSide arises twice and is also an object's, yet it is reported once, unlike
             // a record's identifier, where three alike give two findings.
             p.doors = {door("gate", "startingRoom", "hall"), door("gate", "startingRoom", "hall")};
             p.actors = {{.identifier = "cook", .name = "Cook"}};
             p.verbs = {verb("dance", "dance")};
             // One object for each derived name: one from the door, four from the character and
             // one from the verb. With the doubled "gate" that makes the seven findings expected.
             p.objects = {object("gateOtherSide"), object("cookTalking"), object("cookReady"),
                          object("cookHello"), object("cookDefaultAskTell"), object("danceAction")};
         },
         {error("Duplicate TADS identifier: gate"), error("Duplicate TADS identifier: gateOtherSide"),
          error("Duplicate TADS identifier: cookTalking"), error("Duplicate TADS identifier: cookReady"),
          error("Duplicate TADS identifier: cookHello"), error("Duplicate TADS identifier: cookDefaultAskTell"),
          error("Duplicate TADS identifier: danceAction")}},
        {"no names are derived from an invalid identifier",
         [](TadsProject& p) { p.actors = {{.identifier = "2cook", .name = "Cook"}}; },
         {error("Invalid TADS identifier: 2cook")}},
        {"headers only inside a comment still pass",
         [](TadsProject&) {}, {}, "/* #include <en_us.h> #include <adv3.h> */"},
        {"one finding for both headers", [](TadsProject&) {},
         {error("Generated source is missing the Adv3 or English header.")}, ""},
        {"a missing English header", [](TadsProject&) {},
         {error("Generated source is missing the Adv3 or English header.")}, "#include <adv3.h>"},
        {"makefile entries in order", [](TadsProject&) {},
         {error("Generated makefile is missing -lib system."), error("Generated makefile is missing -lib adv3/adv3."),
          error("Generated makefile is missing -source.")},
         SOURCE, "-lib adv3"},
        {"the quoted story after -source", [](TadsProject&) {}, {}, SOURCE,
         "-lib system\n-lib adv3/adv3\n-source \"story\"\n"},
        {"verb commands",
         [](TadsProject& p) {
             // Commands are compared without outer blanks and without case, so " Jump", "JUMP" and
             // "jump " are one command, and both later verbs name the first, Jumping. "STRASSE"
             // equals "straße" only under full case folding, where ß becomes ss; plain
             // lower-casing would keep them apart. A command of blanks alone counts as none.
             p.verbs = {verb("Jumping", " Jump"), verb("Leaping", "JUMP"), verb("Hopping", "jump "),
                        verb("Nothing", " \t "), verb("Street", "STRASSE"), verb("Gasse", "straße")};
         },
         {warning("Leaping: command duplicates Jumping."), warning("Hopping: command duplicates Jumping."),
          error("Nothing: custom verb has no command."), warning("Gasse: command duplicates Street.")}},
        {"doors",
         [](TadsProject& p) {
             // Neither room "a" nor room "b" is in the project, and keyed's lostKey is no object
             // either. The check reports none of this, so the findings below are about the lock
             // and the two sides alone.
             TadsDoor locked = door("Iron door", "a", "b");
             locked.locked = true;
             TadsDoor keyed = door("Oak door", "a", "b");
             keyed.locked = true;
             keyed.key_object = "lostKey";
             // Breaks both rules at once to fix the order within one door: the warning about the
             // key comes before the error about the rooms.
             TadsDoor both = door("Odd door", "a", "a");
             both.locked = true;
             p.doors = {locked, keyed, door("Blank door", "", ""), both};
         },
         {warning("Iron door: starts locked but has no key."), error("Blank door: both sides use the same room."),
          warning("Odd door: starts locked but has no key."), error("Odd door: both sides use the same room.")}},
        {"directions of exits and doors",
         [](TadsProject& p) {
             // A direction must equal a known code as a whole. "in" passes and "inside" does not,
             // and the entry that starts with "up" fails because of the text after the line break,
             // which would otherwise end up in the generated source.
             p.rooms[0].exits = {{"north", "x"}, {"inside", "y"}, {"in", "z"}, {"up\nquillState.x = 1;", "w"}};
             // Direction codes keep their case: "North" is refused where "north" passes. Findings
             // for the rooms' exits come before those for the doors.
             p.rooms.push_back({.identifier = "b", .name = "Back room", .exits = {{"North", "startingRoom"}}});
             TadsDoor gate = door("Gate", "startingRoom", "b");
             gate.direction_a = "out";
             gate.direction_b = "";
             p.doors = {gate};
         },
         {error("Start: exit direction inside is not a TADS direction."),
          error("Start: exit direction up\nquillState.x = 1; is not a TADS direction."),
          error("Back room: exit direction North is not a TADS direction."),
          error("Gate: exit direction  is not a TADS direction.")}},
        {"every check runs and keeps its order",
         [](TadsProject& p) {
             // One fault for each stage, so the expected list shows the order of the whole check:
             // identifiers, headers, makefile, start room, verbs, then doors with their
             // directions. The makefile has its two libraries on one line, which is enough, so
             // only -source is missing.
             p.start_room = "gone";
             p.objects = {object("me")};
             p.verbs = {verb("Empty", "")};
             p.doors = {door("Loop", "startingRoom", "startingRoom")};
             p.doors[0].direction_b = "sideways";
         },
         {error("Duplicate TADS identifier: me"), error("Generated source is missing the Adv3 or English header."),
          error("Generated makefile is missing -source."), error("The starting room no longer exists."),
          error("Empty: custom verb has no command."), error("Loop: both sides use the same room."),
          error("Loop: exit direction sideways is not a TADS direction.")},
         "", "-lib system -lib adv3/adv3"},
    };
    for (const auto& c : cases) {
        // A new project for each row, as change alters it in place and a later row must not see an
        // earlier row's records.
        TadsProject project = clean();
        c.change(project);
        // Compares whole vectors, so a wrong severity, an extra finding or a changed order fails
        // as much as a missing message.
        EXPECT_EQ(check_generated_project(project, c.source, c.makefile), c.issues) << c.what;
    }
}

TEST(TadsPreflight, TakenIdentifiers) {
    TadsProject project = clean();
    project.doors = {door("gate", "startingRoom", "b")};
    project.actors = {{.identifier = "cook", .name = "Cook"}};
    project.verbs = {verb("dance", "dance")};
    project.objects = {object("")};
    const auto taken = taken_identifiers(project);
    // The names come from four sources: the records' identifiers, the names the generator defines,
    // those derived from the door, character and verb, and the keywords of the language.
    for (const char* name : {"startingRoom", "gate", "cook", "dance", "me", "versionInfo", "gameMain", "quillState",
                             "quillEventStarter", "quillEndingWatcher", "quillEndingStarter", "gateOtherSide",
                             "cookTalking", "cookReady", "cookHello", "cookDefaultAskTell", "danceAction", "nil",
                             "true", "self", "argcount", "while", "formatstring", "targetprop"}) {
        EXPECT_EQ(taken.count(name), 1u) << name;
    }
    // Three of these differ from a taken name only by case, which keeps them free; "lamp" is
    // simply not used.
    for (const char* name : {"Nil", "Me", "gateotherside", "lamp"}) EXPECT_EQ(taken.count(name), 0u) << name;

    // With rooms the start room's name is a record's, without them the generator's.
    project.rooms.clear();
    // The answer stays 1 although the room is gone, because the generator then defines the name
    // itself.
    EXPECT_EQ(taken_identifiers(project).count("startingRoom"), 1u);
}

TEST(TadsPreflight, Report) {
    EXPECT_EQ(format_preflight({}), "Preflight passed: no structural problems found.");
    // The severity is put in capitals, and line breaks stand between the findings only, with none
    // after the last.
    EXPECT_EQ(format_preflight({error("A."), warning("B.")}), "ERROR: A.\nWARNING: B.");
    EXPECT_EQ(format_preflight({warning("Only.")}), "WARNING: Only.");
}

}  // namespace
}  // namespace quill::creator_ui::tads
