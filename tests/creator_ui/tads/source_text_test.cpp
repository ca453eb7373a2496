// The whole TADS 3 source text of a project: golden texts of a bare and of a
// full project, and the exact lines of doors, objects, topics and grammar
// rules, and of everything the text leaves out.
#include <gtest/gtest.h>

#include <functional>

#include "creator_ui/tads/source.h"
#include "creator_ui/tads/kitchen_sink.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace quill::creator_ui::tads {
namespace {

// Lines come back without their line breaks but with their indentation, so expected lines must
// include the leading spaces.
std::vector<std::string> lines_of(const std::string& source) { return text::split(source, "\n"); }

// The definition whose first line starts with head, through its ";" line;
// empty when no line starts so.
std::vector<std::string> definition(const std::string& source, std::string_view head) {
    std::vector<std::string> found;
    for (const auto& line : lines_of(source)) {
        // Lines are skipped only until the head matches. After that found is no longer empty, so
        // each following line is kept whatever it starts with.
        if (found.empty() && !line.starts_with(head)) continue;
        found.push_back(line);
        // Only a line that is exactly ";" ends the definition; an indented statement that ends in
        // a semicolon does not. Without such a line the rest of the source is returned.
        if (line == ";") break;
    }
    return found;
}

// Compares whole lines, indentation included, so "north = s" without its four spaces is not found.
bool has_line(const std::string& source, std::string_view wanted) {
    for (const auto& line : lines_of(source)) {
        if (line == wanted) return true;
    }
    return false;
}

std::string fixture(const char* name) {
    return testing_support::read_file(std::string(QUILL_FIXTURES_DIR) + "/tads/" + name);
}

// The title holds an apostrophe and, after C++ unescaping, a single backslash, both of which
// matter inside a quoted TADS string. Nothing else is set, so the golden text shows what a project
// gets by default.
TEST(TadsSourceText, TitleOnlyProject) {
    EXPECT_EQ(generate_source(TadsProject("/p", "Rain's \\ end")), fixture("title_only.t"));
}

TEST(TadsSourceText, KitchenSinkProject) {
    const std::string source = generate_source(kitchen_sink());
    EXPECT_EQ(source, fixture("kitchen_sink.t"));
}

// Two rooms, r and s, and nothing else.
TadsProject two_rooms() {
    TadsProject p("/p", "T");
    // The room r comes first, which makes it the player's location when start_room names no room.
    p.rooms = {{.identifier = "r", .name = "R"}, {.identifier = "s", .name = "S"}};
    return p;
}

// Empty parts add nothing, so expected definitions can contain optional sections and pass {} for
// the ones that do not apply.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A door is written as two definitions, the door itself in room_a and its other side in room_b.
// Both must agree on class, lock lines and interaction handlers; only the open state is written on
// one side.
TEST(TadsSourceText, Doors) {
    TadsProject base = two_rooms();
    // Both objects are named "key", but only the first has a room. lostKey has no location and is
    // left out of the text, so a door that names it must not refer to it.
    base.objects = {{.identifier = "key", .name = "key", .location = "r"},
                    {.identifier = "lostKey", .name = "key"}};
    base.actors = {{.identifier = "guard", .name = "Guard", .location = "r"}};
    const TadsDoor door{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "east", .room_b = "s",
                        .direction_b = "west"};
    const TadsInteraction unlock{.identifier = "u", .name = "U", .action_type = "unlock_with", .object_id = "d",
                                 .target_id = "key", .failure_text = "No."};
    // The expected handler lines come from the generator's own helper. The cases below therefore
    // check whether and where the block appears, not its wording.
    std::vector<std::string> block;
    _append_two_object_interaction(block, base, unlock);

    struct Case {
        const char* what;
        bool locked;
        const char* key_object;
        std::optional<TadsInteraction> interaction;
        const char* classes;
        std::vector<std::string> lock_lines;  // on both sides, after the location
        bool has_block;
    };
    // Copies the unlock interaction and changes only its target, so a case differs from the valid
    // one in nothing but the key.
    auto aimed_at = [&](const char* target) {
        TadsInteraction item = unlock;
        item.target_id = target;
        return item;
    };
    // The class follows from the key and the lock: a key that is written gives LockableWithKey, a
    // locked door without one gives Lockable, and otherwise it is a plain Door. The interaction's
    // key counts only when key_object is empty. With key_object "gone" the door stays Lockable and
    // gets no keyList, although the interaction names a valid key and its handlers are kept.
    const Case cases[] = {
        {"plain", false, "", std::nullopt, "Door", {}, false},
        {"locked without key", true, "", std::nullopt, "Lockable, Door", {"    initiallyLocked = true"}, false},
        {"locked with key", true, "key", std::nullopt, "LockableWithKey, Door",
         {"    initiallyLocked = true", "    keyList = [key]"}, false},
        {"unlocked with key starts unlocked", false, "key", std::nullopt, "LockableWithKey, Door",
         {"    initiallyLocked = nil", "    keyList = [key]"}, false},
        {"unlocked, the interaction gives the key", false, "", unlock, "LockableWithKey, Door",
         {"    initiallyLocked = nil", "    keyList = [key]"}, true},
        {"locked, own key names nothing, interaction kept", true, "gone", unlock, "Lockable, Door",
         {"    initiallyLocked = true"}, true},
        {"locked, own key left out of the text", true, "lostKey", std::nullopt, "Lockable, Door",
         {"    initiallyLocked = true"}, false},
        {"interaction with a left-out key is ignored", false, "", aimed_at("lostKey"), "Door", {}, false},
        {"interaction aimed at a character is ignored", false, "", aimed_at("guard"), "Door", {}, false},
        {"locked, lock interaction from a left-out key ignored", true, "", aimed_at("lostKey"),
         "Lockable, Door", {"    initiallyLocked = true"}, false},
    };
    for (const auto& c : cases) {
        TadsProject project = base;
        // Project and door are copied afresh for each case, so no lock, key or interaction carries
        // over from the one before.
        TadsDoor d = door;
        d.locked = c.locked;
        d.key_object = c.key_object;
        project.doors = {d};
        if (c.interaction) project.interactions = {*c.interaction};
        const std::string source = generate_source(project);
        const std::vector<std::string> blocks = c.has_block ? block : std::vector<std::string>{};
        // The order within the definition is fixed: head line, location, lock lines, handlers,
        // then the closing ";".
        EXPECT_EQ(definition(source, "d: "),
                  joined({{"d: " + std::string(c.classes) + " 'door' 'door'", "    location = r"}, c.lock_lines,
                          blocks, {";"}}))
            << c.what;
        // The far side points back with "-> d" and stands in room s, but repeats the same lock
        // lines and handlers, so the door can be locked and unlocked from either room.
        EXPECT_EQ(definition(source, "dOtherSide: "),
                  joined({{"dOtherSide: " + std::string(c.classes) + " -> d 'door' 'door'", "    location = s"},
                          c.lock_lines, blocks, {";"}}))
            << c.what;
    }

    TadsProject open = base;
    TadsDoor d = door;
    // The door has no key and is not locked, so initiallyOpen is the only line beyond the
    // location.
    d.initially_open = true;
    open.doors = {d};
    const std::string source = generate_source(open);
    EXPECT_EQ(definition(source, "d: "),
              (std::vector<std::string>{"d: Door 'door' 'door'", "    location = r", "    initiallyOpen = true", ";"}));
    EXPECT_EQ(definition(source, "dOtherSide: "),
              (std::vector<std::string>{"dOtherSide: Door -> d 'door' 'door'", "    location = s", ";"}))
        << "the far side follows the door object's state";
}

// Checks the class list and the extra property lines for each object kind, and when being used as
// a key changes the class.
TEST(TadsSourceText, Objects) {
    struct Case {
        const char* what;
        // Edits both the project and the object under test, because whether o is a key depends on
        // doors and interactions elsewhere in the project.
        std::function<void(TadsProject&, TadsObject&)> change;
        const char* classes;
        std::vector<std::string> extra;
    };
    // Builds the change function for cases that only set the object's own fields. The inner lambda
    // captures by value because it is called after this function has returned and its parameters
    // are gone.
    auto kind = [](const char* code, bool portable, bool openable = false, bool open = false) {
        return [=](TadsProject&, TadsObject& o) {
            o.object_kind = code;
            o.portable = portable;
            o.openable = openable;
            o.initially_open = open;
        };
    };
    // Both rooms exist, so this door is written and makes its key_object, o, a key.
    const TadsDoor door{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "east", .room_b = "s",
                        .direction_b = "west", .key_object = "o"};
    // Not portable, or scenery, puts Immovable in front of the class. Fixed objects also get
    // isListed = true, but scenery does not, whatever its portable flag says. Only containers get
    // open lines: isOpen = true when not openable, otherwise initiallyOpen with the stored state.
    // An unknown kind is treated as a thing.
    const Case cases[] = {
        {"portable thing", kind("thing", true), "Thing", {}},
        {"fixed thing stays listed", kind("thing", false), "Immovable, Thing", {"    isListed = true"}},
        {"openable thing gets no open lines", kind("thing", true, true, true), "Thing", {}},
        {"scenery", kind("scenery", true), "Immovable, Thing", {}},
        {"scenery marked fixed", kind("scenery", false), "Immovable, Thing", {}},
        {"openable supporter", kind("supporter", true, true, true), "Surface", {}},
        {"fixed supporter", kind("supporter", false), "Immovable, Surface", {"    isListed = true"}},
        {"container that is not openable", kind("container", true, false, false), "Container",
         {"    isOpen = true"}},
        {"openable container, closed", kind("container", true, true, false), "OpenableContainer",
         {"    initiallyOpen = nil"}},
        {"fixed openable container, open", kind("container", false, true, true), "Immovable, OpenableContainer",
         {"    isListed = true", "    initiallyOpen = true"}},
        {"unknown kind", kind("box", true, true, true), "Thing", {}},
        {"unknown kind, fixed", kind("box", false), "Immovable, Thing", {"    isListed = true"}},
        {"a door's key",
         [&](TadsProject& p, TadsObject&) { p.doors = {door}; }, "Key", {}},
        {"a scenery key",
         [&](TadsProject& p, TadsObject& o) {
             p.doors = {door};
             o.object_kind = "scenery";
         },
         "Immovable, Key", {}},
        {"a container as key keeps its class",
         [&](TadsProject& p, TadsObject& o) {
             // A container's own class wins over Key. With Key in its place the object could no
             // longer hold anything.
             p.doors = {door};
             o.object_kind = "container";
         },
         "Container", {"    isOpen = true"}},
        {"the key of a door left out is no key",
         [&](TadsProject& p, TadsObject&) {
             TadsDoor lost = door;
             // The door leads to a room that does not exist and is not written, so its key_object
             // has no effect on the class of o.
             lost.room_b = "nowhere";
             p.doors = {lost};
         },
         "Thing", {}},
        {"the second object of a lock interaction",
         [](TadsProject& p, TadsObject&) {
             // The box stands in a room, so the interaction has a written first object. Being the
             // target of lock_with is then enough to make o a Key, without any door.
             p.objects.push_back({.identifier = "box", .name = "box", .location = "r", .object_kind = "container"});
             p.interactions = {{.identifier = "i", .name = "I", .action_type = "lock_with", .object_id = "box",
                                .target_id = "o"}};
         },
         "Key", {}},
        {"the second object of another interaction",
         [](TadsProject& p, TadsObject&) {
             // Same objects and same target as the case before, only put_in instead of lock_with:
             // the target of such an action stays a Thing.
             p.objects.push_back({.identifier = "box", .name = "box", .location = "r", .object_kind = "container"});
             p.interactions = {{.identifier = "i", .name = "I", .action_type = "put_in", .object_id = "box",
                                .target_id = "o"}};
         },
         "Thing", {}},
    };
    for (const auto& c : cases) {
        TadsProject project = two_rooms();
        TadsObject object{.identifier = "o", .name = "o", .location = "r"};
        // The change must run before the insert below. The project receives a copy of the object,
        // so later edits to it would not show in the text.
        c.change(project, object);
        project.objects.insert(project.objects.begin(), object);
        // The object has no description, so the standard sentence is expected, followed by the
        // location and then the lines of the case.
        EXPECT_EQ(definition(generate_source(project), "o: "),
                  joined({{"o: " + std::string(c.classes) + " 'o' 'o'", "    \"You see nothing special about it.\"",
                           "    location = r"},
                          c.extra, {";"}}))
            << c.what;
    }
}

// Keywords are split into words and joined with "|" into one pattern. Apostrophes and hyphens stay
// inside a word, as in sam's and half-price, but are dropped at its edges, so "'quoted'- -" leaves
// just quoted. Other punctuation separates: "100% (pure) a.b" gives 100, pure, a and b. Letters
// beyond ASCII are kept whole.
TEST(TadsSourceText, TopicPatterns) {
    struct Case {
        const char* keywords;
        // Only "ask" gives an AskTopic here; "tell" and the unknown "anything" both give a
        // TellTopic.
        const char* kind;
        const char* line;  // empty: no topic is written
    } cases[] = {
        {"treasure map", "ask", R"(+ t: AskTopic '<nocase>.*%<(treasure|map)%>')"},
        {"gold", "ask", R"(+ t: AskTopic '<nocase>.*%<(gold)%>')"},
        {"Mr. Smith", "tell", R"(+ t: TellTopic '<nocase>.*%<(Mr|Smith)%>')"},
        {"crème (coffee), half-price", "ask", R"(+ t: AskTopic '<nocase>.*%<(crème|coffee|half-price)%>')"},
        {"sam's hat", "ask", R"(+ t: AskTopic '<nocase>.*%<(sam\'s|hat)%>')"},
        {"100% (pure) a.b", "ask", R"(+ t: AskTopic '<nocase>.*%<(100|pure|a|b)%>')"},
        {"[x]{y}*+?|^$", "ask", R"(+ t: AskTopic '<nocase>.*%<(x|y)%>')"},
        {"'quoted'- -", "ask", R"(+ t: AskTopic '<nocase>.*%<(quoted)%>')"},
        {"<b>bold</b> <<x>>", "ask", R"(+ t: AskTopic '<nocase>.*%<(b|bold|x)%>')"},
        {"back\\slash", "ask", R"(+ t: AskTopic '<nocase>.*%<(back|slash)%>')"},
        {" \tZoë\n café ", "anything", R"(+ t: TellTopic '<nocase>.*%<(Zoë|café)%>')"},
        {"<< >> <>", "ask", ""},
        {"   ", "ask", ""},
    };
    for (const auto& c : cases) {
        TadsProject project = two_rooms();
        // The character needs a room. Without one it would be left out together with its topics,
        // and each case would find nothing.
        project.actors = {{.identifier = "a", .name = "A", .location = "r"}};
        project.topics = {{.identifier = "t", .actor_id = "a", .keywords = c.keywords, .response = "R.",
                           .topic_kind = c.kind}};
        const std::string source = generate_source(project);
        if (*c.line) {
            EXPECT_EQ(definition(source, "+ t: "), (std::vector<std::string>{c.line, "    \"R.\"", ";"}))
                << c.keywords;
        } else {
            // No words are left after splitting, as with "<< >> <>", and an empty group would make
            // a pattern without a keyword, so the whole topic is omitted.
            EXPECT_EQ(source.find("+ t: "), std::string::npos) << c.keywords;
        }
    }
}

// The -ing forms of the verbs' phrases, by the usual spelling rules.
TEST(TadsSourceText, IngFormsFollowEnglishSpelling) {
    // In "quit" the u belongs to the q and is not counted as a vowel, so the t doubles as in
    // "sit". "sync" takes no k because an n stands before its c, unlike "panic". A capital at the
    // start is kept, as in "Dancing".
    const std::pair<const char*, const char*> cases[] = {
        // A final consonant after one vowel doubles in one syllable...
        {"hug", "hugging"}, {"sit", "sitting"}, {"stop", "stopping"}, {"run", "running"}, {"knit", "knitting"},
        {"quit", "quitting"}, {"nod", "nodding"},
        // ... and in the longer verbs stressed at their end, not in the others.
        {"begin", "beginning"}, {"admit", "admitting"}, {"prefer", "preferring"}, {"unplug", "unplugging"},
        {"visit", "visiting"}, {"open", "opening"}, {"listen", "listening"}, {"enter", "entering"},
        // Never after two vowels or before another consonant, nor w, x or y.
        {"look", "looking"}, {"wait", "waiting"}, {"jump", "jumping"}, {"sew", "sewing"}, {"fix", "fixing"},
        {"play", "playing"},
        // A silent e goes, but not in ee, ye, oe or a word of two letters.
        {"wave", "waving"}, {"dance", "dancing"}, {"Dance", "Dancing"}, {"see", "seeing"}, {"agree", "agreeing"},
        {"dye", "dyeing"}, {"hoe", "hoeing"}, {"be", "being"},
        // ie becomes y; a final c after a vowel takes k.
        {"lie", "lying"}, {"tie", "tying"}, {"die", "dying"}, {"panic", "panicking"}, {"picnic", "picnicking"},
        {"sync", "syncing"},
        // Ending in a vowel, or beyond ASCII: "ing" as it is.
        {"go", "going"}, {"ski", "skiing"}, {"x", "xing"}, {"sniff", "sniffing"}, {"café", "caféing"},
        {"o'clock", "o'clocking"},
    };
    // Calls the spelling function directly, so a failure here points to the rule and not to the
    // way the grammar text is assembled.
    for (const auto& [verb, ing] : cases) EXPECT_EQ(participle(verb), ing) << verb;
}

// A command becomes one quoted literal per word plus a verbPhrase, and only its first word takes
// the -ing form. Without a target the phrase repeats the full command, as in "tie knot/tying
// knot". With one, the part before the slash is just the first word, and the rest follows once, as
// in "knock/knocking on (what)".
TEST(TadsSourceText, GrammarRules) {
    struct Case {
        const char* command;
        // Any kind except "none" expects a direct object, including the unknown "other".
        const char* target_kind;
        const char* literals;
        // Apostrophes are escaped in the literals and in the phrase, since both stand in single
        // quotes. An empty or blank command still gives a literal '' and a phrase with its slash.
        const char* phrase;
    } cases[] = {
        {"sing", "none", "    'sing'", "    verbPhrase = 'sing/singing'"},
        {"sing loudly", "none", "    'sing' 'loudly'", "    verbPhrase = 'sing loudly/singing loudly'"},
        {"sniff café air", "none", "    'sniff' 'café' 'air'", "    verbPhrase = 'sniff café air/sniffing café air'"},
        {"tie knot", "none", "    'tie' 'knot'", "    verbPhrase = 'tie knot/tying knot'"},
        {"see", "none", "    'see'", "    verbPhrase = 'see/seeing'"},
        {" Dance ", "none", "    'Dance'", "    verbPhrase = 'Dance/Dancing'"},
        {"o'clock now", "none", R"(    'o\'clock' 'now')", R"(    verbPhrase = 'o\'clock now/o\'clocking now')"},
        {"", "none", "    ''", "    verbPhrase = '/'"},
        {"knock on", "object", "    'knock' 'on' singleDobj", "    verbPhrase = 'knock/knocking on (what)'"},
        {"wave", "actor", "    'wave' singleDobj", "    verbPhrase = 'wave/waving (what)'"},
        {"hug", "actor", "    'hug' singleDobj", "    verbPhrase = 'hug/hugging (what)'"},
        {"don't  poke", "other", R"(    'don\'t' 'poke' singleDobj)",
         R"(    verbPhrase = 'don\'t/don\'ting poke (what)')"},
        {"  ", "object", "    '' singleDobj", "    verbPhrase = '/ (what)'"},
    };
    for (const auto& c : cases) {
        TadsProject project = two_rooms();
        project.verbs = {{.identifier = "v", .name = "V", .command = c.command, .target_kind = c.target_kind}};
        const std::string source = generate_source(project);
        EXPECT_EQ(definition(source, "VerbRule(v)"),
                  (std::vector<std::string>{"VerbRule(v)", c.literals, "    : vAction", c.phrase, ";"}))
            << c.command;
        // The grammar and the action class must match: a rule without singleDobj goes with
        // DefineIAction and carries its reply in execAction. The TAction is empty here because the
        // verb names no target to hold a handler.
        if (std::string_view(c.target_kind) == "none") {
            EXPECT_EQ(definition(source, "DefineIAction(v)"),
                      (std::vector<std::string>{"DefineIAction(v)", "    execAction()", "    {", "        \"Done.\";",
                                                "    }", ";"}))
                << c.command;
        } else {
            EXPECT_EQ(definition(source, "DefineTAction(v)"), (std::vector<std::string>{"DefineTAction(v)", ";"}))
                << c.command;
        }
    }
}

// What names a record the text does not define, or a direction the library
// does not have, is not written; what depends on a written record stays.
TEST(TadsSourceText, LeftOutReferences) {
    // r and s; a lamp in r, a cup in no room; a guard in r, a ghost in no room.
    auto base = [] {
        TadsProject p = two_rooms();
        // Two ways for an object to be left out: cup has no location, and mug names a room that
        // does not exist. Only lamp is written.
        p.objects = {{.identifier = "lamp", .name = "lamp", .location = "r"},
                     {.identifier = "cup", .name = "cup"},
                     {.identifier = "mug", .name = "mug", .location = "nowhere"}};
        p.actors = {{.identifier = "guard", .name = "Guard", .location = "r"},
                    {.identifier = "ghost", .name = "Ghost"}};
        return p;
    };
    auto interaction = [](const char* type, const char* object, const char* target) {
        return TadsInteraction{.identifier = "i", .name = "I", .action_type = type, .object_id = object,
                               .target_id = target};
    };
    // The kind and target vary while type and message stay valid, so a missing ending can only be
    // due to its trigger.
    auto ending = [](const char* kind, const char* target) {
        return TadsEnding{.identifier = "e", .name = "E", .ending_type = "win", .message = "M.",
                          .trigger_kind = kind, .trigger_target = target};
    };
    struct Case {
        const char* what;
        std::function<void(TadsProject&)> change;
        std::vector<std::string> absent;   // no line holds any of these
        std::vector<std::string> present;  // whole lines
    };
    // The absent words are searched as parts of lines across the whole source, so each must be a
    // word the remaining records never produce. The present lines show that the record around a
    // dropped reference is still written.
    const Case cases[] = {
        {"objects in no room or in a missing one", [](TadsProject&) {}, {"cup", "mug"}, {"lamp: Thing 'lamp' 'lamp'"}},
        {"a character in no room, with its topic",
         [](TadsProject& p) {
             p.topics = {{.identifier = "t", .actor_id = "ghost", .keywords = "boo", .response = "Boo."}};
         },
         {"ghost", "+ t:"}, {"guard: Person 'guard' 'Guard'"}},
        {"a topic whose owner differs in letter case",
         [](TadsProject& p) {
             // The character is "guard", and identifiers are compared with case, so "Guard" names
             // nobody and the topic is dropped.
             p.topics = {{.identifier = "t", .actor_id = "Guard", .keywords = "x", .response = "X."}};
         },
         {"+ t:"}, {}},
        {"an exit to a missing room and in unknown directions",
         [](TadsProject& p) {
             // A direction must match as a whole. "up = lamp; x" begins with a known one but is
             // still rejected, so no stray text lands in the room definition. Of the four exits
             // only north remains.
             p.rooms[0].exits = {{"north", "s"}, {"west", "nowhere"}, {"inside", "s"}, {"up = lamp; x", "s"}};
         },
         {"west", "inside", "up"}, {"    north = s"}},
        {"a door to a missing room: no door, no exit, the plain exit stays",
         [](TadsProject& p) {
             // A door normally takes its direction over from a plain exit, but this one is not
             // written. If it still claimed east, the room would lose its only way out.
             p.rooms[0].exits = {{"east", "s"}};
             p.doors = {{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "east",
                         .room_b = "nowhere", .direction_b = "west"}};
         },
         {"Door", "= d"}, {"    east = s"}},
        {"door exits in unknown directions",
         [](TadsProject& p) {
             // Only the exits disappear. Both sides of the door are still defined, because its two
             // rooms exist.
             p.doors = {{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "inside", .room_b = "s",
                         .direction_b = "west; x"}};
         },
         {"inside", "west"}, {"d: Door 'door' 'door'", "dOtherSide: Door -> d 'door' 'door'"}},
        {"a door with the same room on both sides gives one exit",
         [](TadsProject& p) {
             // With r on both sides only direction_a leads through the door, and the exit for
             // direction_b is not written.
             p.doors = {{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "east", .room_b = "r",
                         .direction_b = "west"}};
         },
         {"west", "= dOtherSide"}, {"    east = d"}},
        {"second objects left out of the text",
         [&](TadsProject& p) {
             // Each interaction acts on the written lamp but aims at something left out, so the
             // lamp must end up with no handler at all rather than one that names an undefined
             // object.
             p.interactions = {interaction("put_in", "lamp", "cup"), interaction("throw_at", "lamp", "ghost"),
                               interaction("pour_onto", "lamp", "mug")};
         },
         {"cup", "ghost", "mug", "dobjFor"}, {}},
        {"a throw at a written character stays",
         [&](TadsProject& p) { p.interactions = {interaction("throw_at", "lamp", "guard")}; }, {},
         {"            if (gIobj != guard)"}},
        {"handlers of a left-out object",
         [&](TadsProject& p) {
             // Handlers belong to the object acted on, and cup is not defined, so they have
             // nowhere to go. The verb itself stays, since its grammar and action do not depend on
             // the target.
             p.interactions = {interaction("take", "cup", ""), interaction("put_in", "cup", "lamp")};
             p.verbs = {{.identifier = "rub", .name = "Rub", .command = "rub", .target_kind = "object",
                         .target_id = "cup"}};
         },
         {"dobjFor"}, {"DefineTAction(rub)"}},
        {"topics about objects left out of the text",
         [&](TadsProject& p) {
             // The third interaction asks the guard for the guard: that record is written, but it
             // is a character and not an object, so no topic results.
             p.interactions = {interaction("ask_for", "guard", "cup"), interaction("show_to", "mug", "guard"),
                               interaction("ask_for", "guard", "guard")};
             p.give_rules = {{.identifier = "g", .name = "G", .object_id = "cup", .actor_id = "guard"}};
         },
         {"@", "moveInto"}, {}},
        {"topics with a left-out character",
         [&](TadsProject& p) {
             p.interactions = {interaction("ask_for", "ghost", "lamp"), interaction("show_to", "lamp", "ghost")};
             p.give_rules = {{.identifier = "g", .name = "G", .object_id = "lamp", .actor_id = "ghost"}};
         },
         {"@"}, {}},
        {"ending triggers on left-out or missing records",
         [&](TadsProject& p) {
             // In the last ending the target r does exist, but "turns" is not a known trigger
             // kind. With none of the five usable, no part of the ending check is written.
             p.endings = {ending("object", "cup"), ending("actor", "ghost"), ending("room", "nowhere"),
                          ending("variable", "gone"), ending("turns", "r")};
         },
         {"quillEnding"}, {}},
        {"an ending on a written character",
         [&](TadsProject& p) { p.endings = {ending("actor", "guard")}; }, {},
         {"        if (gPlayerChar.location == guard.location)"}},
        {"conditions, effects and endings naming nothing",
         [](TadsProject& p) {
             // An unknown condition variable means no condition: the reply stands directly in the
             // action at eight spaces of indentation, without a test around it.
             p.verbs = {{.identifier = "v", .name = "V", .command = "v", .condition_variable = "gone",
                         .effect_variable = "gone", .effect_operation = "set_true", .ending_id = "gone"}};
             p.events = {{.identifier = "ev", .name = "Ev", .effect_variable = "gone",
                          .effect_operation = "toggle"}};
         },
         {"quillState", "finishGame"}, {"        \"Done.\";"}},
    };
    for (const auto& c : cases) {
        TadsProject project = base();
        c.change(project);
        const std::string source = generate_source(project);
        for (const auto& line : lines_of(source)) {
            for (const auto& word : c.absent) {
                // Every line is checked separately so that the failure message can show the line
                // that holds the unwanted word.
                EXPECT_EQ(line.find(word), std::string::npos) << c.what << ": " << line;
            }
        }
        for (const auto& line : c.present) EXPECT_TRUE(has_line(source, line)) << c.what << ": " << line;
    }
}

TEST(TadsSourceText, RoomsAndExits) {
    TadsProject project = two_rooms();
    project.rooms.push_back({.identifier = "t", .name = "T"});
    // The exits are given out of order. Door d claims north and the far side of hatch claims west,
    // so of the four plain exits only east and up remain; they come sorted, and the door exits
    // follow in door order.
    project.rooms[0].exits = {{"west", "s"}, {"north", "t"}, {"up", "t"}, {"east", "s"}};
    project.rooms[1].exits = {{"west", "r"}};
    project.doors = {{.identifier = "d", .name = "door", .room_a = "r", .direction_a = "north", .room_b = "t",
                      .direction_b = "south"},
                     {.identifier = "e", .name = "hatch", .room_a = "s", .direction_a = "down", .room_b = "r",
                      .direction_b = "west"}};
    // Names the second room, so the result cannot be confused with the fallback to the first one,
    // which is checked at the end.
    project.start_room = "s";
    const std::string source = generate_source(project);
    EXPECT_EQ(definition(source, "r: "),
              (std::vector<std::string>{"r: Room 'R'", "    \"An undescribed room.\"", "    east = s", "    up = t",
                                        "    north = d", "    west = eOtherSide", ";"}))
        << "plain exits sorted, the doors' directions taken by the doors";
    EXPECT_EQ(definition(source, "s: "), (std::vector<std::string>{"s: Room 'S'", "    \"An undescribed room.\"",
                                                                   "    west = r", "    down = e", ";"}));
    EXPECT_EQ(definition(source, "t: "), (std::vector<std::string>{"t: Room 'T'", "    \"An undescribed room.\"",
                                                                   "    south = dOtherSide", ";"}));
    EXPECT_EQ(definition(source, "me: "), (std::vector<std::string>{"me: Actor", "    location = s", ";"}));
    // Pins the very end of the text: nothing follows the player, not even an empty starter or
    // ending object.
    EXPECT_TRUE(source.ends_with("me: Actor\n    location = s\n;\n")) << "without events, verbs and endings";

    project.start_room = "gone";
    EXPECT_EQ(definition(generate_source(project), "me: "),
              (std::vector<std::string>{"me: Actor", "    location = r", ";"}))
        << "a start room that is gone gives the first room";
}

TEST(TadsSourceText, TimedEvents) {
    TadsProject project = two_rooms();
    project.variables = {{.identifier = "v", .name = "V"}};
    // A fuse needs at least one turn, so 0 and -5 both become 1. Event d names an existing
    // variable but the unknown operation "flip", so its effect is dropped; b and c have neither
    // message nor effect.
    project.events = {{.identifier = "a", .name = "A", .turns = 3, .message = "Tick.", .effect_variable = "v",
                       .effect_operation = "toggle"},
                      {.identifier = "b", .name = "B", .turns = 10},
                      {.identifier = "c", .name = "C", .turns = 0},
                      {.identifier = "d", .name = "D", .turns = -5, .effect_variable = "v",
                       .effect_operation = "flip"}};
    const std::string source = generate_source(project);
    EXPECT_EQ(definition(source, "quillEventStarter"),
              (std::vector<std::string>{"quillEventStarter: InitObject", "    execute()", "    {",
                                        "        new Fuse(a, &executeEvent, 3);",
                                        "        new Fuse(b, &executeEvent, 10);",
                                        "        new Fuse(c, &executeEvent, 1);",
                                        "        new Fuse(d, &executeEvent, 1);", "    }", ";"}));
    EXPECT_EQ(definition(source, "a: "),
              (std::vector<std::string>{"a: object", "    executeEvent()", "    {", "        \"Tick.\";",
                                        "        quillState.v = !quillState.v;", "    }", ";"}));
    // An event with nothing to do keeps its object and an empty executeEvent, because the starter
    // still creates a fuse that refers to both.
    for (const char* id : {"b: ", "c: ", "d: "}) {
        EXPECT_EQ(definition(source, id), (std::vector<std::string>{std::string(id) + "object", "    executeEvent()",
                                                                    "    {", "    }", ";"}))
            << id;
    }
    // A starter without fuses would be useless, so a project without events must not contain one.
    EXPECT_EQ(generate_source(two_rooms()).find("quillEventStarter"), std::string::npos);
}

TEST(TadsSourceText, CharacterTopicsOrderAndDefaults) {
    TadsProject project = two_rooms();
    project.objects = {{.identifier = "coin", .name = "coin", .location = "r"}};
    // Even with an empty greeting the HelloTopic is written, holding an empty string, and the
    // empty response adds no topic of its own.
    project.actors = {{.identifier = "guard", .name = "Guard", .location = "s", .greeting = "", .response = ""}};
    // The show_to interaction is stored first, but the expected text has ask before show: topics
    // are grouped by kind, not kept in stored order.
    project.interactions = {
        {.identifier = "show", .name = "S", .action_type = "show_to", .object_id = "coin", .target_id = "guard"},
        {.identifier = "ask", .name = "A", .action_type = "ask_for", .object_id = "guard", .target_id = "coin"}};
    // An empty success_text is still printed as "" in the give topic, before the object moves to
    // the guard. The show topic, without any text, has an empty body instead.
    project.give_rules = {{.identifier = "give", .name = "G", .object_id = "coin", .actor_id = "guard",
                           .success_text = ""}};
    const std::string source = generate_source(project);
    // The plus signs give the nesting depth, and each entry belongs to the nearest one above it
    // with one sign fewer. The order is therefore part of the meaning: ask, show and give return
    // to a single plus and belong to the guard, not to guardReady.
    const std::string expected =
        "guard: Person 'guard' 'Guard'\n"
        "    \"They look fairly ordinary.\"\n"
        "    location = s\n"
        "    isProperName = true\n"
        ";\n\n"
        "+ guardTalking: InConversationState\n;\n\n"
        "++ guardReady: ConversationReadyState\n    isInitState = true\n;\n\n"
        "+++ guardHello: HelloTopic\n    \"\"\n;\n\n"
        "+ ask: AskForTopic @coin\n    topicResponse()\n    {\n        coin.moveInto(gPlayerChar);\n    }\n;\n\n"
        "+ show: ShowTopic @coin\n    topicResponse()\n    {\n    }\n;\n\n"
        "+ give: GiveTopic @coin\n    topicResponse()\n    {\n        \"\";\n        gDobj.moveInto(guard);\n"
        "    }\n;\n\n"
        "me: Actor\n";
    // The expected text is one unbroken piece running into the player's definition, so any extra
    // topic between these entries would also fail. The full source is printed on failure.
    EXPECT_NE(source.find(expected), std::string::npos) << source;
}

}  // namespace
}  // namespace quill::creator_ui::tads
