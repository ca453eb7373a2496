// Stories made through the creator's own commands, as an author makes them
// with the wizards (every Add wizard, the starter stories, puzzles, quests,
// events and names as users type them), built with the real Inform 7 in both
// formats and played to the end of a short walk-through in the player's
// engines; and a new project built by the creator's build command in both
// formats without a word of warning.
//
// Inform is slow: each story holds many cases, and the stories and formats
// are built side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/common/toolchain_preferences.h"
#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/no_place_dialogs.h"
#include "creator_ui/inform/project_storage.h"
#include "main/session_fakes.h"
#include "support/inform_play.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::InformBuild;
using testing_support::ScriptedPrompter;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::write_file;

// ---------------------------------------------------------------- the creator, headless

// The window as the commands see it: the editor's text and a project record
// on disk, so that the build command can run too.
struct StoryShell : CreatorShell {
    // Stays empty for the stories that exist only as text; open_new_project fills it for the tests
    // that run the build command.
    std::optional<CreatorProject> record;
    // The editor's content, and the one thing that passes from command to command: each reads it
    // through source_text and hands back the whole new source.
    std::string text;
    std::vector<std::string> statuses;
    fs::path data;

    // True even without a record, so a story held only in text counts as an open project for the
    // commands.
    bool has_project() const override { return true; }
    std::string source_text() const override { return text; }
    void _insert_generated(const std::string& full_source) override { text = full_source; }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override {}
    std::optional<ExplorerItemData> selected_record() const override { return std::nullopt; }
    void set_caret(std::size_t) override {}
    void focus_editor() override {}
    void show_source() override {}
    // Points into the optional, so the pointer is good only until record is assigned again; it is
    // null while there is no record.
    CreatorProject* project() override { return record ? &*record : nullptr; }
    CreatorProject* project_record() override { return project(); }
    // Compares the editor with the source last put into the record. Text that a wizard has just
    // added makes this true until save copies it over; without a record it is false.
    bool dirty() const override { return record && record->source != text; }
    // Needs a record, which it uses without asking. The text is copied first, so that what goes to
    // disk is what the editor holds, and dirty turns false with it.
    bool save() override {
        record->source = text;
        save_project(*record);
        return true;
    }
    fs::path data_directory() const override { return data; }
    std::string project_title() const override { return record ? record->title : ""; }
};

// Each wizard answers what the test queued for it, as an author would type
// it; the wizard's own check runs on it, as a real wizard's OK does.
struct StoryDialogs : NoPlaceDialogs {
    std::optional<RoomAnswers> room_answer;
    std::optional<DirectionAnswers> direction_answer;
    std::optional<ObjectAnswers> object_answer;
    std::optional<ConnectionAnswers> connection_answer;
    std::optional<DoorAnswers> door_answer;
    std::optional<RegionAnswers> region_answer;
    std::optional<CharacterAnswers> character_answer;
    std::optional<ConversationAnswers> conversation_answer;
    std::optional<VerbAnswers> verb_answer;
    std::optional<VariableAnswers> variable_answer;
    std::optional<ManagedLogicRule> logic_answer;
    std::optional<ManagedQuest> quest_answer;
    std::optional<PuzzleAnswers> puzzle_answer;
    std::optional<StoryWizardOptions> story_answer;
    std::vector<std::string> refusals;  // what a wizard's check said of its answer
    std::vector<std::vector<BuildProblem>> results;

    // Hands over the queued answer once and runs the wizard's check on it. With nothing queued it
    // returns an empty optional, and no check runs.
    template <typename T>
    std::optional<T> give(std::optional<T>& queued, const AnswerCheck<T>& check) {
        std::optional<T> answer = std::move(queued);
        // A moved-from optional still holds a value, so it has to be emptied by hand; without this
        // the next call would give out a hollow answer.
        queued.reset();
        if (answer && check.test) {
            try {
                check.test(*answer);
            } catch (const std::exception& refusal) {
                // A refusal is noted and the answer still goes on to the command, so a story may
                // come out wrong without any exception. The list must therefore be checked before
                // the story is judged.
                refusals.push_back(check.caption + ": " + refusal.what());
            }
        }
        return answer;
    }
    // The lists a real wizard would offer as choices are left unnamed, here and in the wizards
    // below; the typed answer and its check are what count.
    std::optional<RoomAnswers> room(const std::vector<std::string>&, const std::vector<std::string>&,
                                    const AnswerCheck<RoomAnswers>& c) override {
        return give(room_answer, c);
    }
    std::optional<DirectionAnswers> direction(const AnswerCheck<DirectionAnswers>& c) override {
        return give(direction_answer, c);
    }
    std::optional<ObjectAnswers> object(const std::vector<std::string>&, const std::vector<std::string>&,
                                        const AnswerCheck<ObjectAnswers>& c) override {
        return give(object_answer, c);
    }
    std::optional<ConnectionAnswers> connection(const std::vector<std::string>&, const std::vector<std::string>&,
                                                const AnswerCheck<ConnectionAnswers>& c) override {
        return give(connection_answer, c);
    }
    std::optional<DoorAnswers> door(const std::vector<std::string>&, const std::vector<std::string>&,
                                    const std::vector<std::string>&, const AnswerCheck<DoorAnswers>& c) override {
        return give(door_answer, c);
    }
    std::optional<RegionAnswers> region(const std::vector<std::string>&, const AnswerCheck<RegionAnswers>& c) override {
        return give(region_answer, c);
    }
    std::optional<CharacterAnswers> character(const std::vector<std::string>&,
                                              const AnswerCheck<CharacterAnswers>& c) override {
        return give(character_answer, c);
    }
    std::optional<ConversationAnswers> conversation(const std::vector<std::string>&,
                                                    const AnswerCheck<ConversationAnswers>& c) override {
        return give(conversation_answer, c);
    }
    std::optional<VerbAnswers> verb(const AnswerCheck<VerbAnswers>& c) override { return give(verb_answer, c); }
    std::optional<VariableAnswers> variable(const AnswerCheck<VariableAnswers>& c) override {
        return give(variable_answer, c);
    }
    std::optional<ManagedLogicRule> story_logic(const LogicContext&, const std::vector<std::string>&,
                                                const std::optional<ManagedLogicRule>&,
                                                const AnswerCheck<ManagedLogicRule>& c) override {
        return give(logic_answer, c);
    }
    std::optional<ManagedQuest> quest(const std::vector<std::string>&, const AnswerCheck<ManagedQuest>& c) override {
        return give(quest_answer, c);
    }
    std::optional<PuzzleAnswers> puzzle(const std::vector<std::string>&, const std::vector<std::string>&,
                                        const std::vector<std::string>&, const AnswerCheck<PuzzleAnswers>& c) override {
        return give(puzzle_answer, c);
    }
    std::optional<StoryWizardOptions> story_wizard(const std::string&, const std::string&,
                                                   const AnswerCheck<StoryWizardOptions>& c) override {
        return give(story_answer, c);
    }
    // Keeps each list of problems shown, so that a test can tell whether the results window came
    // up at all.
    void build_results(const std::vector<BuildProblem>& problems, const std::string&,
                       const LineJumpCallback&) override {
        results.push_back(problems);
    }
    // What the author does in the Release Centre, on its one pass.
    std::function<void(CreatorProject&, const ReleaseBuilder&)> on_release;
    // The callback runs while the release command is still waiting on this dialog, so whatever it
    // stores is there for the test as soon as that command returns. Without a callback the dialog
    // closes with nothing done.
    bool release_centre(CreatorProject& project, const std::vector<ReleaseCheck>&,
                        const ReleaseBuilder& build_release) override {
        if (on_release) on_release(project, build_release);
        return false;
    }
};

// Puts each issue on a line of its own, as severity and message, for the text of a failed check;
// no issues give an empty string.
std::string brief_of(const std::vector<HealthIssue>& issues) {
    std::string out;
    for (const HealthIssue& issue : issues) out += "\n" + issue.severity + ": " + issue.message;
    return out;
}

// One creator with its window, prompter and wizards. Members are built in the order they are
// declared, so the three that commands is given must stand before it. The tests go on changing
// those three after commands is made, so a Creator is used where it stands and passed by
// reference.
struct Creator {
    StoryShell shell;
    ScriptedPrompter prompter;
    StoryDialogs dialogs;
    CreatorCommands commands{shell, prompter, dialogs};
};

// A story as the commands wrote it, and the walk-through that plays it.
struct CreatorStory {
    std::string name;
    std::string source;
    // Carried along with the story so that the test can report them by story name; a sound story
    // has none.
    std::vector<std::string> refusals;
    std::vector<Step> opening;  // checked against the text before the first command
    // Step i is answered by turn i + 1 of the play, as turn 0 is the opening.
    std::vector<Step> steps;
};

// The three-room story of a lighthouse, by every place, thing and logic
// wizard, with the names an author types: an apostrophe, "the ...",
// capitals, an accent and digits. Its walk-through ends in the win.
CreatorStory lighthouse() {
    Creator c;
    // The opening text already holds Starting Room, to which the wizards below attach their rooms
    // and things.
    c.shell.text = initial_source("Lighthouse", "Quillmere");
    StoryDialogs& d = c.dialogs;
    // The answer reads from the new room: south of the kitchen lies Starting Room. The
    // walk-through therefore goes north to get here.
    d.room_answer = RoomAnswers{"Mary's kitchen", "Pots hang from hooks.", "south", "Starting Room"};
    c.commands.add_room();
    // Made without a link. The Lamp Room is joined to the rest by the iron door alone, and the
    // Garden by the connection wizard, so each of those commands is tested by walking through what
    // it made.
    d.room_answer = RoomAnswers{"The Lamp Room", "A great lamp fills the room."};
    c.commands.add_room();
    d.room_answer = RoomAnswers{"Garden", "Salt wind bends the grass."};
    c.commands.add_room();
    // Read as west from Starting Room to Garden; the walk-through goes west, and later east to see
    // that the way back was made too.
    d.connection_answer = ConnectionAnswers{"Starting Room", "west", "Garden"};
    c.commands.connect_rooms();
    d.region_answer = RegionAnswers{"Lighthouse grounds", {"Starting Room", "Garden"}};
    c.commands.add_region();
    d.direction_answer = DirectionAnswers{"widdershins", "deasil"};
    c.commands.add_direction();
    // The door names its key before the key exists, and the key made next names the door it
    // unlocks. Both spell the two names alike, as do the quest and the puzzle further down.
    d.door_answer = DoorAnswers{.name = "iron door",
                                .first_room = "Mary's kitchen",
                                .direction = "north",
                                .second_room = "The Lamp Room",
                                .description = "Cold iron, riveted.",
                                .initial_state = "locked",
                                .key_name = "Brass Lighthouse Key"};
    c.commands.add_door();
    d.object_answer = ObjectAnswers{.name = "Brass Lighthouse Key",
                                    .location = "Mary's kitchen",
                                    .description = "Heavy and bright.",
                                    .kind = "key",
                                    .unlocks = "iron door"};
    c.commands.add_object();
    d.object_answer = ObjectAnswers{
        .name = "the great lamp", .location = "The Lamp Room", .description = "It waits for oil.", .kind = "thing"};
    c.commands.add_object();
    d.object_answer = ObjectAnswers{.name = "Caf\xC3\xA9 sign 7",
                                    .location = "Garden",
                                    .description = "It points to the harbour.",
                                    .portable = false,
                                    .kind = "thing"};
    c.commands.add_object();
    d.character_answer = CharacterAnswers{"Tom", "man", "Mary's kitchen", "A keeper with a grey beard."};
    c.commands.add_character();
    d.conversation_answer =
        ConversationAnswers{"Tom", "the lighthouse", "Tom says the lamp has not been lit for years."};
    c.commands.add_conversation();
    // "polish" is one of Inform's own words for rubbing: the command asks
    // before the verb takes it, No the default, and the author agrees.
    d.verb_answer = VerbAnswers{"polish", "You polish it until it shines."};
    // Queued before the command runs, because the question comes up in the middle of add_verb.
    c.prompter.answers.push_back(true);
    c.commands.add_verb();
    // The size is looked at first, so that front is not called on an empty list. A missing or
    // wrong question joins the wizards' refusals, and the story then fails by the same check as
    // they do.
    if (c.prompter.asked.size() != 1 || c.prompter.asked.front().text.find("POLISH") == std::string::npos ||
        !c.prompter.asked.front().no_is_default)
        d.refusals.push_back("polish was taken from Inform without the question, No the default");
    d.variable_answer = VariableAnswers{"Lamp oil", "Number", "3"};
    c.commands.add_variable();
    // The brackets make Inform print the variable's value, so with Lamp oil at 3 the walk-through
    // must read "The oil gauge reads 3." One step thus proves both the variable and the rule.
    d.logic_answer = ManagedLogicRule{.name = "Check the oil",
                                      .event_type = "Player examines something",
                                      .subject = "Brass Lighthouse Key",
                                      .actions = {{"Say message", "", "The oil gauge reads [Lamp oil]."}}};
    c.commands.add_story_logic();
    // Entering the kitchen starts the quest and taking the key completes it, so the reward is
    // looked for in the answer to the take command.
    d.quest_answer = ManagedQuest{.name = "Find the key",
                                  .starts_when = "the player is in Mary's kitchen",
                                  .completes_when = "the player carries the Brass Lighthouse Key",
                                  .reward_message = "The quest for the key is done."};
    c.commands.add_quest();
    // Its message belongs to the unlocking, not the opening: the walk-through unlocks the door,
    // reads the message, and still has to open the door as a step of its own.
    d.puzzle_answer = PuzzleAnswers{.kind = "Locked door",
                                    .subject = "iron door",
                                    .target = "Brass Lighthouse Key",
                                    .message = "The iron door swings free."};
    c.commands.add_puzzle();
    // Ends the story on entering the Lamp Room, so the step that goes there has to be the last of
    // the walk.
    d.logic_answer = ManagedLogicRule{.name = "Light the lamp",
                                      .event_type = "Player enters a room",
                                      .subject = "The Lamp Room",
                                      .actions = {{"End story finally", "", "You light the great lamp."}}};
    c.commands.add_story_logic();

    // The source is taken after the last command, when the text holds everything the wizards
    // wrote.
    CreatorStory story{"the lighthouse", c.shell.text, d.refusals, {}, {}};
    story.opening = {{"", {"This is where the story begins."}, "the opening"}};
    // The order matters: the key must be taken before it can unlock the door, the door must be
    // unlocked before it opens, and the final north ends the game.
    story.steps = {
        {"west", {"Salt wind bends the grass."}, "a room made by the connection wizard, entered"},
        {"examine caf\xC3\xA9 sign", {"It points to the harbour."}, "a name with an accent and a digit"},
        {"east", {"This is where the story begins."}, "the connection, back"},
        {"north", {"Pots hang from hooks.", "Tom"}, "the room wizard's link, read as it plays"},
        {"take brass lighthouse key", {"Taken.", "The quest for the key is done."}, "the quest, completed"},
        {"examine brass lighthouse key", {"Heavy and bright.", "The oil gauge reads 3."}, "the event and variable"},
        {"ask tom about lighthouse", {"Tom says the lamp has not been lit for years."},
         "a topic asked without its article"},
        {"ask tom about the lighthouse", {"Tom says the lamp has not been lit for years."},
         "a topic asked with its article"},
        {"polish key", {"You polish it until it shines."}, "the new verb"},
        {"unlock iron door with brass lighthouse key", {"The iron door swings free."}, "the puzzle's message"},
        {"open iron door", {"You open"}, "the door, opened"},
        {"north", {"You light the great lamp."}, "the winning event"},
    };
    return story;
}

// Puzzles of every other kind, a character given to and asked, a device and
// a container: a walk through each.
CreatorStory puzzles() {
    Creator c;
    c.shell.text = initial_source("Puzzle Box");
    StoryDialogs& d = c.dialogs;
    d.object_answer = ObjectAnswers{.name = "silver coin", .location = "Starting Room", .kind = "thing"};
    c.commands.add_object();
    d.object_answer = ObjectAnswers{.name = "Brass Lamp 2", .location = "Starting Room", .kind = "device"};
    c.commands.add_object();
    // Starts closed, so that the open command in the walk has something to do.
    d.object_answer = ObjectAnswers{.name = "oak chest",
                                    .location = "Starting Room",
                                    .portable = false,
                                    .openable = true,
                                    .kind = "container",
                                    .initial_state = "closed"};
    c.commands.add_object();
    // She is the target of two puzzles and the wearer of the shawl, so she has to exist before
    // those answers name her.
    d.character_answer = CharacterAnswers{"Zo\xC3\xAB", "woman", "Starting Room"};
    c.commands.add_character();
    // Placed on a supporter, carried by the player, worn by a character.
    d.object_answer = ObjectAnswers{.name = "oak table", .location = "Starting Room", .portable = false,
                                    .kind = "supporter"};
    c.commands.add_object();
    // Its location is a thing, not a room: the table made just before. The look command then lists
    // the wick as being on it.
    d.object_answer = ObjectAnswers{.name = "fresh wick", .location = "oak table", .kind = "thing"};
    c.commands.add_object();
    d.object_answer = ObjectAnswers{.name = "pocket watch", .location = "player", .kind = "thing"};
    c.commands.add_object();
    d.object_answer = ObjectAnswers{.name = "grey shawl", .location = "Zo\xC3\xAB", .kind = "wearable"};
    c.commands.add_object();
    d.puzzle_answer = PuzzleAnswers{.kind = "Find object", .subject = "silver coin", .message = "A coin, at last."};
    c.commands.add_puzzle();
    d.puzzle_answer = PuzzleAnswers{.kind = "Switch device", .subject = "Brass Lamp 2", .message = "The lamp glows."};
    c.commands.add_puzzle();
    // For this kind of puzzle the location field carries the topic: "the harbour" is what the walk
    // asks her about, there without its article.
    d.puzzle_answer = PuzzleAnswers{
        .kind = "Conversation reward", .target = "Zo\xC3\xAB", .location = "the harbour", .message = "Boats come."};
    d.puzzle_answer->subject = "harbour talk";
    c.commands.add_puzzle();
    // The only puzzle here with an outcome of win. Its ending message comes in the same turn as
    // its own message, and its step is played last because the story is over after it.
    d.puzzle_answer = PuzzleAnswers{.kind = "Deliver object",
                                    .subject = "silver coin",
                                    .target = "Zo\xC3\xAB",
                                    .message = "She keeps the coin.",
                                    .outcome = "win",
                                    .ending_message = "The coin is home."};
    c.commands.add_puzzle();

    CreatorStory story{"the puzzles", c.shell.text, d.refusals, {}, {}};
    // Look comes before the wick is taken, while it still lies on the table, and the coin is taken
    // before it can be given. The shawl is meant to be refused, since she is wearing it.
    story.steps = {
        {"look", {"oak table (on which is a fresh wick)"}, "a thing placed on a supporter"},
        {"inventory", {"pocket watch"}, "a thing placed with the player, carried"},
        {"take wick", {"Taken."}, "the thing on the supporter, taken"},
        {"take shawl", {"That seems to belong to"}, "a wearable placed with a character, worn by her"},
        {"take silver coin", {"A coin, at last."}, "find object"},
        {"switch on brass lamp", {"The lamp glows."}, "switch device"},
        {"open oak chest", {"You open"}, "a container"},
        {"ask zo\xC3\xAB about harbour", {"Boats come."}, "conversation reward, without the article"},
        {"give silver coin to zo\xC3\xAB", {"She keeps the coin.", "The coin is home."}, "deliver object, the win"},
    };
    return story;
}

// The starter stories, written whole by the Story Wizard over a project's
// opening text: each template the table lists, with its goal where one is.
std::vector<CreatorStory> starters() {
    struct Starter {
        StoryWizardOptions options;
        std::vector<Step> steps;
    };
    // Only the escape story has a goal and a score: going north enters Second Room, which earns
    // the single point there is, hence 1 out of 1. The others answer ABOUT with the title they
    // were given.
    std::vector<Starter> table = {
        {{.title = "One Room Tale", .template_name = "One room", .starter_items = {"Lamp", "Notebook"}},
         {{"about", {"One Room Tale was created with Quillmere."}, "the title, asked about"}}},
        {{.title = "Escape Plan",
          .template_name = "Two connected rooms",
          .goal = "Escape",
          .goal_target = "Second Room",
          .include_score = true},
         {{"north", {"1 out of a possible 1"}, "the goal, reached"}}},
        {{.title = "Small House", .template_name = "Small house", .starter_items = {"Wearable coat", "Locked door and key"}},
         {{"about", {"Small House was created with Quillmere."}, "the title, asked about"}}},
        {{.title = "Market Day", .template_name = "Village"},
         {{"about", {"Market Day was created with Quillmere."}, "the title, asked about"}}},
        {{.title = "Way Out", .template_name = "Escape room"},
         {{"about", {"Way Out was created with Quillmere."}, "the title, asked about"}}},
        {{.title = "Gold Rush", .template_name = "Treasure hunt"},
         {{"about", {"Gold Rush was created with Quillmere."}, "the title, asked about"}}},
    };
    std::vector<CreatorStory> stories;
    for (Starter& starter : table) {
        // A fresh creator for each template, so no text, answer or refusal carries over from the
        // one before.
        Creator c;
        // The text to be replaced is titled Starter, so an ABOUT answer with the template's own
        // title shows that the wizard wrote the story anew.
        c.shell.text = initial_source("Starter");
        c.prompter.answers = {true};  // replace the opening text
        const std::string name = "the starter story " + starter.options.template_name;
        c.dialogs.story_answer = starter.options;
        c.commands.run_story_wizard();
        // The refusals go along here too; the opening is left empty, as these stories are judged
        // by their steps alone.
        stories.push_back({name, c.shell.text, c.dialogs.refusals, {}, starter.steps});
    }
    return stories;
}

// ---------------------------------------------------------------- building and playing

struct Outcome {
    // The story's name and the format, for example "the puzzles (z8)", which tells the sixteen
    // results apart in a failure.
    std::string label;
    std::string problems;  // the build's, when it failed
    // What the game printed: the opening first, then one entry for each command played.
    std::vector<std::string> turns;
    std::string play_failure;
};

// Runs on a worker thread and makes no checks of its own: a failed build or play comes back as
// text in the outcome, and expect_walk judges it on the test's thread.
Outcome build_and_play(const fs::path& inform, const fs::path& folder, const CreatorStory& story,
                       const std::string& format) {
    Outcome outcome{story.name + " (" + format + ")", "", {}, ""};
    const InformBuild built = testing_support::build_inform_story(inform, folder, story.source, format);
    if (!built.story) {
        outcome.problems = built.problems;
        // Without a story file there is nothing to play, so turns stays empty and problems says
        // why.
        return outcome;
    }
    outcome.turns = testing_support::play_story(*built.story, story.steps, outcome.play_failure);
    return outcome;
}

// Judges one outcome in order: the build, then the play as a whole, then the opening, then each
// step against its own turn.
void expect_walk(const CreatorStory& story, const Outcome& outcome) {
    SCOPED_TRACE(outcome.label);
    EXPECT_EQ(outcome.problems, "") << "does not build:\n" << story.source;
    // A story that did not build has no turns, and going on would only bury the build's problems.
    if (!outcome.problems.empty()) return;
    EXPECT_EQ(outcome.play_failure, "");
    // The opening is read with front, which needs at least one turn.
    if (outcome.turns.empty()) return;
    for (const Step& step : story.opening)
        for (const std::string& expected : step.expected)
            EXPECT_NE(outcome.turns.front().find(expected), std::string::npos)
                << step.what << ": \"" << expected << "\" not in the opening: " << outcome.turns.front();
    // The second bound covers a play that broke off early: with five turns only steps 0 to 3 are
    // compared, and the play failure checked above accounts for the rest.
    for (std::size_t i = 0; i < story.steps.size() && i + 1 < outcome.turns.size(); ++i) {
        const Step& step = story.steps[i];
        for (const std::string& expected : step.expected)
            EXPECT_NE(outcome.turns[i + 1].find(expected), std::string::npos)
                << step.what << ": \"" << expected << "\" not in the answer to \"" << step.command
                << "\": " << outcome.turns[i + 1] << "\nThe source:\n"
                << story.source;
    }
}

TEST(CreatorStoriesInPlay, StoriesMadeByTheCommandsBuildAndPlayInBothFormats) {
    const std::optional<fs::path> inform = testing_support::inform_distribution();
    if (!inform) GTEST_SKIP() << testing_support::shared_tool_missing("inform7");
    const fs::path& program = testing_support::INFORM_PLAY_PROGRAM_FOLDER;
    // Checked before any build starts, since the builds are slow and both formats would be of no
    // use without their engines.
    ASSERT_TRUE(fs::exists(program / "engines" / "dfrotz")) << "the program folder has no Z-machine engine";
    ASSERT_TRUE(fs::exists(program / "engines" / "remglk-glulxe")) << "the program folder has no Glulx engine";

    // The list must be complete before the threads start: they read stories by reference, and the
    // pointers kept in "of" would dangle if the vector grew afterwards.
    std::vector<CreatorStory> stories = {lighthouse(), puzzles()};
    for (CreatorStory& starter : starters()) stories.push_back(std::move(starter));
    for (const CreatorStory& story : stories)
        EXPECT_TRUE(story.refusals.empty()) << story.name << ": " << text::join(story.refusals, "; ");

    // Declared before the futures on purpose. Locals are destroyed in reverse order, and a future
    // from std::async waits for its thread when destroyed, so the folder outlives the builds even
    // if the test leaves early.
    TempDir dir;
    std::vector<std::future<Outcome>> running;
    // Runs in step with running: entry n names the story that future n builds. The eight stories
    // in two formats give sixteen entries, story 0 taking 0 and 1.
    std::vector<const CreatorStory*> of;
    for (std::size_t i = 0; i < stories.size(); ++i) {
        for (const char* format : {"z8", "glulx"}) {
            // A folder for each pair, such as "0-z8" and "0-glulx", keeps builds that run at the
            // same time out of each other's files.
            const fs::path folder = dir / (std::to_string(i) + "-" + format);
            // The index, folder and format are copied because they change or go away with each
            // round of the loop; the story list and the Inform folder stay put and are taken by
            // reference.
            running.push_back(std::async(std::launch::async, [&, i, folder, format] {
                return build_and_play(*inform, folder, stories[i], format);
            }));
            of.push_back(&stories[i]);
        }
    }
    // Each get waits for its build, so results are reported in the order of the stories, not in
    // the order the builds finish.
    for (std::size_t i = 0; i < running.size(); ++i) expect_walk(*of[i], running[i].get());
}

// A new project of the format, with the text added to its opening, saved in
// folder and open in the creator, which builds with the shared Inform.
void open_new_project(Creator& c, const fs::path& inform, const fs::path& folder, const std::string& format,
                      const std::string& title, const std::string& added = {}) {
    // The preferences live inside the test's own folder, so the two formats do not share settings
    // and the user's own are not touched.
    c.shell.data = folder / "data";
    fs::create_directories(c.shell.data);
    // Has to be stored before a build is asked for, as the build command learns from the
    // preferences where Inform is.
    ToolchainPreferences(c.shell.data).set_path(INFORM_ROOT_KEY, inform);
    CreatorProject project = create_project(folder / "projects", title);
    // The format and the added text go in before the save, so that the record on disk agrees with
    // the one in memory.
    project.output_format = format;
    project.source += added;
    save_project(project);
    // Copied before the project is moved away on the next line. Text and record now hold the same
    // source, so the project opens with nothing unsaved.
    c.shell.text = project.source;
    c.shell.record = std::move(project);
}

// Runs the check once in each format, side by side, each in a folder of its own.
void in_both_formats(const std::function<void(const fs::path& folder, const std::string& format)>& check) {
    // Stands before the futures so that it is destroyed after them, when both threads are done
    // with their folders.
    TempDir dir;
    std::vector<std::future<void>> running;
    for (const char* format : {"glulx", "z8"}) {
        running.push_back(std::async(std::launch::async, [&, format] {
            // Set inside the thread, because a trace applies only to the thread that made it.
            SCOPED_TRACE(format);
            check(dir / format, format);
        }));
    }
    // Waits for both formats and passes on an exception thrown by either. A failed ASSERT inside
    // the check leaves only that format's run; the other goes on.
    for (auto& r : running) r.get();
}

// Inform warns of any file it does not know in a project folder, and with a
// quest section the Glulx build then broke: the creator's own record must
// draw no word from it, in either format.
TEST(CreatorStoriesInPlay, ANewProjectBuiltByTheBuildCommandHasNoWarning) {
    const std::optional<fs::path> inform = testing_support::inform_distribution();
    if (!inform) GTEST_SKIP() << testing_support::shared_tool_missing("inform7");
    // Both runs share only the path to Inform, which they read; the creator and the project are
    // made inside, once for each format.
    in_both_formats([&](const fs::path& folder, const std::string& format) {
        Creator c;
        open_new_project(c, *inform, folder, format, "First Light");
        // A quest section as the creator writes one: with the old record's
        // name in the folder, this is what broke the build.
        c.dialogs.quest_answer = ManagedQuest{.name = "Look around",
                                              .starts_when = "the player is in Starting Room",
                                              .completes_when = "the player is in Starting Room",
                                              .reward_message = "Done."};
        c.commands.add_quest();
        // The slot is held just while Inform runs and handed back before the first ASSERT, which
        // could otherwise leave the function with the slot still taken.
        testing_support::build_slots().acquire();
        c.commands.build_game();
        testing_support::build_slots().release();
        // Read back through a store opened on the project's folder, so the test sees what the
        // build command recorded there, not what it kept in memory.
        const std::vector<BuildRecord> builds = DevelopmentStore(c.shell.record->root).list_builds();
        ASSERT_EQ(builds.size(), 1u);
        const std::string output = DevelopmentStore(c.shell.record->root).build_output(builds[0]);
        EXPECT_TRUE(builds[0].success) << output;
        EXPECT_EQ(builds[0].problem_count, 0) << output;
        EXPECT_TRUE(c.dialogs.results.empty()) << "no build results were shown: " << output;
        // Inform sets this arrow before each problem it reports, so the output is searched for it
        // as well as the count being checked.
        EXPECT_EQ(output.find(">-->"), std::string::npos) << output;
        // One message and no more: a warning shown beside the completed notice would make two. The
        // count is not asserted, so the next lines guard the look at the first message.
        EXPECT_EQ(c.prompter.messages.size(), 1u);
        if (!c.prompter.messages.empty()) {
            EXPECT_EQ(c.prompter.messages[0].caption, "Build completed");
        }
    });
}

// A release is the story without Inform's testing commands: the Release
// Centre builds it again, and the released game, played, knows no PURLOIN,
// GONEAR or SHOWME and its banner has no "D", while the build for testing
// keeps them. Its map is one Story Health calls one way, and the walk shows
// Inform making it so.
TEST(CreatorStoriesInPlay, AReleaseIsBuiltWithoutTestingCommandsAndPlaysInBothFormats) {
    const std::optional<fs::path> inform = testing_support::inform_distribution();
    if (!inform) GTEST_SKIP() << testing_support::shared_tool_missing("inform7");
    in_both_formats([&](const fs::path& folder, const std::string& format) {
        Creator c;
        // Putting the stair west of Starting Room makes Inform assume the way back east as well,
        // but the later sentence gives that direction to Newroom. West from Starting Room still
        // leads to the stair, yet nothing leads back, and the player starts on the stair.
        open_new_project(c, *inform, folder, format, "Lamp Hour",
                         "\nTower stair is a room.\nTower stair is west of Starting Room.\nNewroom is a room.\n"
                         "Newroom is east of Tower stair.\nThe player is in Tower stair.\n"
                         "Test me with \"east / west\".\n");

        const std::vector<HealthIssue> health = analyse_story(c.shell.text);
        // True when any issue's message contains the part, so the wording around it may change.
        const auto said = [&](const std::string& part) {
            return std::any_of(health.begin(), health.end(),
                               [&](const HealthIssue& i) { return i.message.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(said("the way from Starting Room to Tower stair is one way")) << brief_of(health);
        EXPECT_TRUE(said("The player cannot reach Starting Room")) << brief_of(health);

        // Held over both builds, the one for testing and the one for release, and given back
        // before the ASSERT that may leave the function.
        testing_support::build_slots().acquire();
        c.commands.build_game();
        std::optional<ReleasePackageResult> release;
        std::string refusal;
        // Set before the release command is run, since the dialog calls it during that command.
        // The two variables it fills are locals that outlive the call.
        c.dialogs.on_release = [&](CreatorProject&, const ReleaseBuilder& build_release) {
            try {
                release = build_release(folder / "releases");
            } catch (const std::exception& error) {
                // Caught here so that the slot is still handed back below; the words then appear
                // in the failure when no release was made.
                refusal = error.what();
            }
        };
        fs::create_directories(folder / "releases");
        c.commands.show_release_center();
        testing_support::build_slots().release();
        ASSERT_TRUE(release) << refusal;
        // The status is set after the dialog has closed, which is why the last one is looked at;
        // it names the archive by file name alone.
        EXPECT_EQ(c.shell.statuses.back(), "Release created: " + release->archive.filename().string() + ".");

        const std::string opening_text = "Inform 7 v10.2.0";
        const std::string unknown = "That's not a verb I recognise.";
        std::string failure;
        // The walk starts on the stair: east to Newroom, west back to the stair, and west again to
        // find no exit. The three testing commands must then be answered as words the game does
        // not know.
        const std::vector<Step> steps = {
            {"east", {"Newroom"}, "east from the stair leads where the later sentence says"},
            {"west", {"Tower stair"}, "and back"},
            {"west", {"You can't go that way."}, "no way back west to the room that put the stair west of it"},
            {"purloin me", {unknown}, "no PURLOIN"},
            {"gonear Newroom", {unknown}, "no GONEAR"},
            {"showme", {unknown}, "no SHOWME"},
        };
        const std::vector<std::string> turns = testing_support::play_story(release->game_file, steps, failure);
        EXPECT_EQ(failure, "");
        // Six steps and the opening make seven turns; asserted because the loop below reads turn i
        // + 1 for each step.
        ASSERT_EQ(turns.size(), steps.size() + 1);
        EXPECT_NE(turns[0].find(opening_text), std::string::npos) << turns[0];
        // The release prints the same banner text as the build for testing but without the " / D"
        // after it, so both the presence and the absence are checked.
        EXPECT_EQ(turns[0].find(opening_text + " / D"), std::string::npos) << "a banner for testing: " << turns[0];
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const std::string& expected : steps[i].expected)
                EXPECT_NE(turns[i + 1].find(expected), std::string::npos)
                    << steps[i].what << ": " << turns[i + 1];

        // The build for testing keeps its commands.
        const std::optional<fs::path> tested = latest_successful_game(DevelopmentStore(c.shell.record->root));
        ASSERT_TRUE(tested);
        // The two must be different files; were they the same, the checks that follow would be
        // looking at the release once more.
        EXPECT_NE(*tested, release->game_file);
        // The step expects no particular text, since what SHOWME prints is not the point. It is
        // enough that the answer is not the one for an unknown verb.
        const std::vector<std::string> testing =
            testing_support::play_story(*tested, {{"showme", {}, "SHOWME"}}, failure);
        ASSERT_EQ(testing.size(), 2u);
        EXPECT_NE(testing[0].find(opening_text + " / D"), std::string::npos) << testing[0];
        EXPECT_EQ(testing[1].find(unknown), std::string::npos) << testing[1];
    });
}

}  // namespace
}  // namespace quill::creator_ui
