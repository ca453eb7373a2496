// The creator's commands for characters, conversations, verbs, variables,
// story events, quests, puzzles and the starter story, run headless over an
// in-memory window with scripted dialogs.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/inform_source.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/no_place_dialogs.h"
#include "main/session_fakes.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;

using testing_support::ScriptedPrompter;

// The window as the commands see it; the write-back sets the explorer's own
// status, so a command's status can be seen to follow it.
struct MemoryShell : CreatorShell {
    bool open = true;
    std::string text;
    bool dirty = false;
    // Holds one entry from the start. A command that says nothing leaves one, and a successful Add
    // leaves three: this one, the write-back's and the command's own.
    std::vector<std::string> statuses{"Before."};
    int focus_returns = 0;
    std::string title = "Old title";
    std::string author = "Old author";
    // The title and author as the write-back found them.
    std::vector<std::string> titles_written;

    // A project on disk, for the commands that keep snapshots; none by default.
    std::optional<CreatorProject> record;

    bool has_project() const override { return open; }
    // Gives the address of the stored record, so changes made through it stay in the shell. With
    // no record this is null even while has_project says true, which is how most tests here run.
    CreatorProject* project() override { return record ? &*record : nullptr; }
    std::string source_text() const override { return text; }
    // The text is replaced first, so the explorer status is worked out from the new source. The
    // title and author are noted at this moment, which shows whether a command had changed them
    // before it wrote.
    void _insert_generated(const std::string& full_source) override {
        text = full_source;
        dirty = true;
        titles_written.push_back(title + " by " + author);
        statuses.push_back(*explorer_nodes(extract_project_structure(text), true).status);
    }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override { ++focus_returns; }
    // Nothing is selected in this explorer, so the commands run here get no help from a current
    // item.
    std::optional<ExplorerItemData> selected_record() const override { return std::nullopt; }
    void set_caret(std::size_t) override {}
    void focus_editor() override {}
    void show_source() override {}
    std::string project_title() const override { return title; }
    std::string project_author() const override { return author; }
    // Touches neither dirty nor the statuses, so a change in those comes from the write-back or
    // from set_status.
    void set_project_title_author(const std::string& new_title, const std::string& new_author) override {
        title = new_title;
        author = new_author;
    }
};

// A dialog's scripted answer: a value, nothing for Cancel, or a throw.
template <typename T>
using Answer = std::function<std::optional<T>()>;

template <typename T>
Answer<T> gives(T value) {
    // The value is held by copy and given again at each call, so one script can serve a dialog
    // that is opened more than once.
    return [value] { return std::optional<T>(value); };
}

// Nearly every dialog goes through answer, which logs the call and plays the script. The checks
// handed to the dialogs are not called, so a bad answer reaches the command, and the refusal the
// tests see is the command's own.
struct ScriptedDialogs : NoPlaceDialogs {

    Answer<CharacterAnswers> character_answer;
    Answer<ConversationAnswers> conversation_answer;
    Answer<VerbAnswers> verb_answer;
    Answer<VariableAnswers> variable_answer;
    // A queue, unlike its neighbours, since one run of the event browser can open the logic editor
    // several times with different answers.
    std::deque<Answer<ManagedLogicRule>> logic_answers;
    Answer<ManagedQuest> quest_answer;
    Answer<PuzzleAnswers> puzzle_answer;
    Answer<StoryWizardOptions> story_answer;
    std::deque<EventBrowserPass> passes;

    // What every dialog was shown, in order: its name and the lists given.
    std::vector<std::string> shown;
    // Replaced by each dialog that goes through answer, so it holds the lists of the latest one,
    // while shown keeps growing.
    std::vector<std::vector<std::string>> lists;
    // One entry for each opening of the logic editor: empty for a new event, the stored rule for
    // an edit.
    std::vector<std::optional<ManagedLogicRule>> rules_given;
    // One entry for each opening of the browser, so changes between passes can be followed.
    std::vector<std::vector<std::string>> browser_rows;

    template <typename T>
    std::optional<T> answer(const char* name, const Answer<T>& scripted, std::vector<std::vector<std::string>> given) {
        // Logged before the script runs, so a dialog that throws still counts as shown.
        shown.push_back(name);
        lists = std::move(given);
        // An unset script acts as Cancel. Tests that only want to see the lists leave it unset on
        // purpose.
        return scripted ? scripted() : std::nullopt;
    }
    std::optional<CharacterAnswers> character(const std::vector<std::string>& rooms,
                                              const AnswerCheck<CharacterAnswers>&) override {
        return answer("character", character_answer, {rooms});
    }
    std::optional<ConversationAnswers> conversation(const std::vector<std::string>& people,
                                                    const AnswerCheck<ConversationAnswers>&) override {
        return answer("conversation", conversation_answer, {people});
    }
    std::optional<VerbAnswers> verb(const AnswerCheck<VerbAnswers>&) override { return answer("verb", verb_answer, {}); }
    std::optional<VariableAnswers> variable(const AnswerCheck<VariableAnswers>&) override { return answer("variable", variable_answer, {}); }
    std::optional<ManagedLogicRule> story_logic(const LogicContext& names, const std::vector<std::string>& quests,
                                                const std::optional<ManagedLogicRule>& rule,
                                                const AnswerCheck<ManagedLogicRule>&) override {
        rules_given.push_back(rule);
        Answer<ManagedLogicRule> next;
        // When the queue has run out, next stays empty and the editor is cancelled. The answer is
        // copied out before the pop, which destroys the queued one.
        if (!logic_answers.empty()) {
            next = logic_answers.front();
            logic_answers.pop_front();
        }
        // Tests compare these by position: variables, rooms, objects, people, scenes, then quests.
        return answer("logic", next, {names.variables, names.rooms, names.objects, names.people, names.scenes, quests});
    }
    std::optional<ManagedQuest> quest(const std::vector<std::string>& objects,
                                      const AnswerCheck<ManagedQuest>&) override {
        return answer("quest", quest_answer, {objects});
    }
    std::optional<PuzzleAnswers> puzzle(const std::vector<std::string>& subjects,
                                        const std::vector<std::string>& targets,
                                        const std::vector<std::string>& people,
                                        const AnswerCheck<PuzzleAnswers>&) override {
        return answer("puzzle", puzzle_answer, {subjects, targets, people});
    }
    std::optional<StoryWizardOptions> story_wizard(const std::string& title, const std::string& author,
                                                   const AnswerCheck<StoryWizardOptions>&) override {
        return answer("story", story_answer, {{title, author}});
    }
    EventBrowserPass event_browser(const std::vector<LogicBlockLocation>& blocks) override {
        // Does not go through answer, so lists still holds what the last other dialog was given.
        shown.push_back("browser");
        std::vector<std::string> rows;
        for (const LogicBlockLocation& block : blocks) rows.push_back(block.rule.name);
        browser_rows.push_back(rows);
        // A default pass is what the command takes as Close. Three queued passes therefore open
        // the browser four times, and a test with none opens it once.
        if (passes.empty()) return {};
        EventBrowserPass pass = passes.front();
        passes.pop_front();
        return pass;
    }
};

// The commands work on the other three members, so commands is declared last and is built after
// them. A test sets up the shell, prompter and dialogs, calls one command, and reads back what
// they recorded.
struct Harness {
    MemoryShell shell;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    CreatorCommands commands{shell, prompter, dialogs};
};

// Ends in spare line breaks, so the expected texts show that an Add command strips them before it
// puts one blank line and its section.
const std::string HALL = "\"Test\" by Me.\n\nThe Hall is a room.\n\n\n";
const std::string HALL_TRIMMED = "\"Test\" by Me.\n\nThe Hall is a room.";
const std::string WITH_MARA = HALL + "Mara is a woman in the Hall.\n";

// One row of an Add command's table: the source, the scripted dialog, and
// either the whole new text with its status or the message shown.
struct Row {
    const char* what;
    std::string source;
    // Left null, no dialog is scripted and the wizard counts as cancelled.
    std::function<void(ScriptedDialogs&)> script;
    bool project = true;
    std::string new_text{};  // empty: the text must stay as it was
    std::string status{};
    std::string error{};
};

// Each row runs in a fresh Harness, so nothing carries over. A row with neither error nor new_text
// must end in silence: no project, or Cancel. An error row leaves new_text empty too, so besides
// its message it must pass the checks that nothing was changed.
void run_rows(const std::vector<Row>& rows, void (CreatorCommands::*command)(), const std::string& caption) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.shell.open = row.project;
        h.shell.text = row.source;
        if (row.script) row.script(h.dialogs);
        (h.commands.*command)();

        // Without a project the command must stop before its dialog, even though the row scripts a
        // good answer.
        if (!row.project) {
            EXPECT_TRUE(h.dialogs.shown.empty());
        }
        if (!row.error.empty()) {
            // Fatal, since the next lines read the first message.
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, row.error);
            EXPECT_EQ(h.prompter.messages[0].caption, caption);
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        } else {
            EXPECT_TRUE(h.prompter.messages.empty());
        }
        // The unchanged case: same text, not dirty, only the first status and no focus return.
        if (row.new_text.empty()) {
            EXPECT_EQ(h.shell.text, row.source);
            EXPECT_FALSE(h.shell.dirty);
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
            EXPECT_EQ(h.shell.focus_returns, 0);
            continue;
        }
        EXPECT_EQ(h.shell.text, row.new_text);
        EXPECT_TRUE(h.shell.dirty);
        // The first status, the one from the write-back, and the command's own. The command has to
        // speak last, or the explorer's refresh would hide what was added.
        ASSERT_EQ(h.shell.statuses.size(), 3u);
        // A match at 0 means the status starts with this text. What follows depends on the source,
        // so it is not compared.
        EXPECT_EQ(h.shell.statuses[1].rfind("Project explorer refreshed. ", 0), 0u) << h.shell.statuses[1];
        EXPECT_EQ(h.shell.statuses[2], row.status);
        EXPECT_EQ(h.shell.focus_returns, 1);
    }
}

// The exception's own text must reach the user as the failure message, under the caption of the
// command that ran.
const std::function<void(ScriptedDialogs&)> fails_to_show = [](ScriptedDialogs& d) {
    d.character_answer = [] () -> std::optional<CharacterAnswers> { throw std::runtime_error("No window."); };
};

TEST(CreatorStoryCommands, AddCharacter) {
    // Wraps the answers in a script for one row. In the last row " Mara " loses its blanks in the
    // heading, the sentence and the status alike, while the rows before it must leave the source
    // as it was.
    const auto answer = [](CharacterAnswers a) { return [a](ScriptedDialogs& d) { d.character_answer = gives(a); }; };
    run_rows(
        {
            {"no project", HALL, answer({.name = "Mara", .kind = "woman", .location = "Hall"}), false},
            {"cancel", HALL, nullptr},
            {"the wizard fails to show", HALL, fails_to_show, true, "", "", "No window."},
            {"an empty name", HALL, answer({.name = "  ", .location = "Hall"}), true, "", "",
             "Enter a character name."},
            {"an unknown kind", HALL, answer({.name = "Mara", .kind = "robot", .location = "Hall"}), true, "", "",
             "Choose a valid character type."},
            {"a woman in the hall, blanks trimmed", HALL, answer({.name = " Mara ", .kind = "woman", .location = "Hall"}),
             true, HALL_TRIMMED + "\n\nSection - Mara\n\nMara is a woman in Hall.\n", "Added character: Mara."},
        },
        &CreatorCommands::add_character, "Could not add character");
}

TEST(CreatorStoryCommands, AddConversation) {
    // In the last row the topic is trimmed to "the ship" and its article becomes "the/--",
    // Inform's form for a word that may be left out. Asking about "ship" then matches as well,
    // while the heading and status keep the topic as entered.
    const auto answer = [](ConversationAnswers a) {
        return [a](ScriptedDialogs& d) { d.conversation_answer = gives(a); };
    };
    const std::string mara_trimmed = text::rstrip(WITH_MARA);
    run_rows(
        {
            {"no project", WITH_MARA, answer({.person = "Mara", .topic = "ship", .response = "Gone."}), false},
            {"cancel", WITH_MARA, nullptr},
            {"no response", WITH_MARA, answer({.person = "Mara", .topic = "ship"}), true, "", "",
             "Enter the character's response."},
            {"blanks around the person and the topic", WITH_MARA,
             answer({.person = "  Mara ", .topic = " the ship  ", .response = "It sailed at dawn."}), true,
             mara_trimmed + "\n\nSection - Mara and the ship\n\n"
                            "Instead of asking Mara about a topic when the topic understood includes \"the/-- ship\":\n    say \"It sailed at dawn.\".\n",
             "Added conversation topic the ship for Mara."},
        },
        &CreatorCommands::add_conversation, "Could not add conversation topic");
}

// The refusal comes before the dialog opens and is information, not a failure. The same harness
// then goes on: with Mara added, the conversation answer scripted at the start is accepted.
TEST(CreatorStoryCommands, AConversationNeedsACharacterFirst) {
    Harness h;
    h.shell.text = HALL;
    h.dialogs.conversation_answer = gives(ConversationAnswers{.person = "Mara", .topic = "ship", .response = "Gone."});
    h.commands.add_conversation();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "Add a character before creating a conversation topic.");
    EXPECT_EQ(h.prompter.messages[0].caption, "No characters found");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::INFORMATION);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(h.shell.text, HALL);
    EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
    EXPECT_EQ(h.shell.focus_returns, 0);

    h.dialogs.character_answer = gives(CharacterAnswers{.name = "Mara", .kind = "woman", .location = "Hall"});
    h.commands.add_character();
    h.commands.add_conversation();
    // Still the one message from the first attempt, so neither later command complained.
    EXPECT_EQ(h.prompter.messages.size(), 1u);
    // The refused attempt is not listed, since it never reached its dialog.
    EXPECT_EQ(h.dialogs.shown, (std::vector<std::string>{"character", "conversation"}));
    // Only the conversation's list is left here, and it names the character added a moment before.
    EXPECT_EQ(h.dialogs.lists, std::vector<std::vector<std::string>>{{"Mara"}});
    EXPECT_EQ(h.shell.statuses.back(), "Added conversation topic ship for Mara.");
}

TEST(CreatorStoryCommands, AddVerb) {
    // For " Salute " the heading and status keep the capital, but the command word is written as
    // "salute". The line with "as something new" clears any earlier meaning of the command before
    // the new one is given.
    const auto answer = [](VerbAnswers a) { return [a](ScriptedDialogs& d) { d.verb_answer = gives(a); }; };
    run_rows(
        {
            {"no project", HALL, answer({.verb = "salute", .response = "You salute."}), false},
            {"cancel", HALL, nullptr},
            {"two words", HALL, answer({.verb = "salute smartly", .response = "You salute."}), true, "", "",
             "For now, enter a single command word such as slap, hug, or salute."},
            {"an empty verb", HALL, answer({.verb = " ", .response = "You salute."}), true, "", "", "Enter a verb."},
            {"a verb with nothing to act on", HALL,
             answer({.verb = " Salute ", .response = "You salute.", .applies_to = "nothing"}), true,
             HALL_TRIMMED + "\n\nSection - Verb - Salute\n\n"
                            "Salute custom action is an action applying to nothing.\n"
                            "Understand the command \"salute\" as something new.\n"
                            "Understand \"salute\" as salute custom action.\n"
                            "Carry out salute custom action:\n    say \"You salute.\".\n",
             "Added verb: Salute."},
            // The question's default is No, which keeps Inform's TAKE.
            {"a verb Inform has, kept", HALL, answer({.verb = "take", .response = "You take it."}), true, "", "",
             "Choose another word for the verb: Inform keeps its own command."},
        },
        &CreatorCommands::add_verb, "Could not add verb");
    // Asked once, naming what goes, and Yes writes the verb.
    Harness h;
    h.shell.text = HALL;
    // The question comes from the synonym: LIGHT is a command Inform already has, so the extra
    // words are checked as well as the verb itself.
    h.dialogs.verb_answer = gives(VerbAnswers{.verb = "kindle", .response = "Fire.", .synonyms = "light"});
    // Queued before the command runs. This Yes is what sets the case apart from the "take" row
    // above, where nothing is queued and the verb is refused.
    h.prompter.answers.push_back(true);
    h.commands.add_verb();
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_EQ(h.prompter.asked[0].caption, "Replace a command of Inform's?");
    EXPECT_NE(h.prompter.asked[0].text.find("LIGHT"), std::string::npos);
    EXPECT_TRUE(h.prompter.asked[0].no_is_default);
    // The synonym gets its own Understand line leading to the kindle action. The answers leave
    // applies_to at its default, which here gives a verb that takes one thing.
    EXPECT_NE(h.shell.text.find("Understand \"light [something]\" as kindle custom action."), std::string::npos);
}

TEST(CreatorStoryCommands, AddVariable) {
    // The answers are given by position: name, kind, starting value. "2.5" is refused for a Number
    // and "Colour" is no known kind, while " Courage " is trimmed and its starting value 3 follows
    // the declaration on the same line.
    const auto answer = [](VariableAnswers a) { return [a](ScriptedDialogs& d) { d.variable_answer = gives(a); }; };
    run_rows(
        {
            {"no project", HALL, answer({"Courage", "Number", "3"}), false},
            {"cancel", HALL, nullptr},
            {"a number that is not whole", HALL, answer({"Courage", "Number", "2.5"}), true, "", "",
             "A number variable must start with a whole number."},
            {"an unknown kind", HALL, answer({"Courage", "Colour", "red"}), true, "", "",
             "Choose a recognised variable type."},
            {"a number", HALL, answer({" Courage ", "Number", "3"}), true,
             HALL_TRIMMED + "\n\nSection - Variable - Courage\n\n"
                            "Courage is a number that varies. Courage is 3.\n",
             "Added variable: Courage."},
        },
        &CreatorCommands::add_variable, "Could not add variable");
}

// ---------------------------------------------------------------- story events

const ManagedLogicRule LAMP = {.name = "Lamp warning",
                               .event_type = "Every turn",
                               .actions = {{"Say message", "", "The lamp flickers."}}};
// The second event, so row 1 in the browser. Edits are tried on this one, as it has a managed
// block before it and hand-written text after it.
const ManagedLogicRule KEY = {.name = "Key found",
                              .event_type = "Player takes something",
                              .subject = "brass key",
                              .actions = {{"Say message", "", "Got it."}}};
// A character outside ASCII before the blocks, so that byte and character
// offsets differ, and a hand-written rule after them.
const std::string HEAD = "\"Caf\xC3\xA9\" by Ann\n\nThe Lab is a room.\nThe brass key is in the Lab.\n";
// Belongs to no managed block, so an edit or a deletion must leave it in place.
const std::string TAIL = "\nEvery turn: say \"Tick.\".\n";
// Lamp warning is row 0 and Key found is row 1, in the order they are appended.
const std::string TWO_EVENTS = append_logic_block(append_logic_block(HEAD, LAMP), KEY) + TAIL;

using Rows = std::vector<std::vector<std::string>>;

struct BrowserHarness : Harness {
    BrowserHarness() { shell.text = TWO_EVENTS; }
    // Only queues the pass; it is played when manage_story_events opens the browser. The index is
    // a row counted from 0.
    void pass(std::string action, int index = 0) { dialogs.passes.push_back({std::move(action), index}); }
};

// Three passes of "new" meet three answers in turn: a good event, Cancel, and an event without
// actions. Only the first changes the source, and the browser opens again after each, four times
// in all.
TEST(CreatorStoryEvents, NewEventWrittenCancelledOrRefusedBringsTheBrowserBack) {
    BrowserHarness h;
    const ManagedLogicRule bell = {.name = "Bell rings ",
                                   .event_type = "Player enters a room",
                                   .subject = "Lab",
                                   .actions = {{"Say message", "", "A bell rings."}}};
    for (int i = 0; i < 3; ++i) h.pass("new");
    h.dialogs.logic_answers = {gives(bell), [] { return std::optional<ManagedLogicRule>(); },
                               gives(ManagedLogicRule{.name = "Empty", .event_type = "Every turn"})};
    h.commands.manage_story_events();

    EXPECT_EQ(h.dialogs.shown,
              (std::vector<std::string>{"browser", "logic", "browser", "logic", "browser", "logic", "browser"}));
    // The rows are read afresh at each opening, so the new event shows from the second one on and
    // the two failed attempts add nothing.
    EXPECT_EQ(h.dialogs.browser_rows, (Rows{{"Lamp warning", "Key found"},
                                            {"Lamp warning", "Key found", "Bell rings "},
                                            {"Lamp warning", "Key found", "Bell rings "},
                                            {"Lamp warning", "Key found", "Bell rings "}}));
    // Three empty optionals: a new event opens the editor without a rule to start from.
    EXPECT_EQ(h.dialogs.rules_given, (std::vector<std::optional<ManagedLogicRule>>(3)));
    // The new block goes after the hand-written tail, at the end of the source, not next to the
    // other events.
    EXPECT_EQ(h.shell.text, append_logic_block(TWO_EVENTS, bell));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "Add at least one consequence to the event.");
    EXPECT_EQ(h.prompter.messages[0].caption, "Could not add story logic");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
    // The name as the editor gave it; the focus return asked once.
    EXPECT_EQ(h.shell.statuses.back(), "Added story event: Bell rings .");
    EXPECT_EQ(h.shell.focus_returns, 1);
}

TEST(CreatorStoryEvents, EditWritesTheRegeneratedBlockInItsPlace) {
    BrowserHarness h;
    // Taken from the untouched source, to compare the rules the editor is given and the text on
    // either side of the block.
    const std::vector<LogicBlockLocation> before = extract_logic_blocks(TWO_EVENTS);
    ASSERT_EQ(before.size(), 2u);
    ManagedLogicRule edited = KEY;
    edited.name = "Key taken";
    // A further action makes the block longer, so its end moves. The text behind it can then be
    // compared only from each version's own end offset.
    edited.actions.push_back({"Increase variable", "Score", "1"});
    // Three passes on row 1 meet Cancel, a rule without actions, and the good edit.
    h.pass("edit", 1);
    h.pass("edit", 1);
    h.pass("edit", 1);
    h.dialogs.logic_answers = {
        [] { return std::optional<ManagedLogicRule>(); },
        gives(ManagedLogicRule{.name = "Key taken", .event_type = "Player takes something"}),
        gives(edited)};
    h.commands.manage_story_events();

    // Each edit opened on the stored rule; cancel and refusal changed nothing.
    EXPECT_EQ(h.dialogs.rules_given,
              (std::vector<std::optional<ManagedLogicRule>>{before[1].rule, before[1].rule, before[1].rule}));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "Add at least one consequence to the event.");
    EXPECT_EQ(h.prompter.messages[0].caption, "Could not edit story event");
    EXPECT_EQ(h.dialogs.browser_rows, (Rows{{"Lamp warning", "Key found"},
                                            {"Lamp warning", "Key found"},
                                            {"Lamp warning", "Key found"},
                                            {"Lamp warning", "Key taken"}}));

    const std::vector<LogicBlockLocation> after = extract_logic_blocks(h.shell.text);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].rule, edited);
    // The offsets are used as byte positions by substr. The é in HEAD takes two bytes, so an
    // offset counted in characters would be one too small and would cut inside the text before the
    // block.
    EXPECT_EQ(h.shell.text.substr(0, after[1].start), TWO_EVENTS.substr(0, before[1].start));
    EXPECT_EQ(h.shell.text.substr(after[1].end), TWO_EVENTS.substr(before[1].end));
    // Also pins where a block ends: its range must stop right before the tail, taking none of it.
    EXPECT_EQ(h.shell.text.substr(after[1].end), TAIL);
    // The browser's edit announces nothing and moves no focus.
    EXPECT_EQ(h.shell.statuses.size(), 2u);
    EXPECT_EQ(h.shell.statuses[1].rfind("Project explorer refreshed. ", 0), 0u);
    EXPECT_EQ(h.shell.focus_returns, 0);
}

// The same row is deleted twice, answered No and then Yes. The rows show the event still there
// after No and gone after Yes.
TEST(CreatorStoryEvents, DeleteAsksWithYesTheDefault) {
    BrowserHarness h;
    const std::vector<LogicBlockLocation> before = extract_logic_blocks(TWO_EVENTS);
    h.pass("delete", 0);
    h.pass("delete", 0);
    h.prompter.answers = {false, true};
    h.commands.manage_story_events();

    ASSERT_EQ(h.prompter.asked.size(), 2u);
    for (const auto& question : h.prompter.asked) {
        EXPECT_EQ(question.text, "Delete the event Lamp warning?");
        EXPECT_EQ(question.caption, "Delete story event");
        EXPECT_EQ(question.icon, MessageKind::QUESTION);
        // Unlike the question that replaces the whole story, this one lets Enter confirm, as it
        // removes a single event.
        EXPECT_FALSE(question.no_is_default);
    }
    EXPECT_EQ(h.dialogs.browser_rows, (Rows{{"Lamp warning", "Key found"},
                                            {"Lamp warning", "Key found"},
                                            {"Key found"}}));
    // The block is cut out by its offsets, then trailing blanks are stripped and one line break
    // put back. The two checks below say the same without text::rstrip: the source ends in exactly
    // one line break.
    EXPECT_EQ(h.shell.text,
              text::rstrip(TWO_EVENTS.substr(0, before[0].start) + TWO_EVENTS.substr(before[0].end)) + "\n");
    EXPECT_EQ(h.shell.text.back(), '\n');
    EXPECT_NE(h.shell.text.substr(h.shell.text.size() - 2), "\n\n");
    // The first status and one write-back, so the pass answered No wrote nothing and the deletion
    // announced nothing of its own.
    EXPECT_EQ(h.shell.statuses.size(), 2u);
    EXPECT_EQ(h.shell.focus_returns, 0);
}

TEST(CreatorStoryEvents, EditOrDeleteWithoutASelectionIsRefused) {
    struct Case {
        const char* what;
        std::string source;
        std::string action;
        int index;
    };
    // With two events the valid rows are 0 and 1, so 2 is the first one past the end. In a story
    // without events even 0 is out of range.
    for (const Case& c : std::vector<Case>{{"edit, no row selected", TWO_EVENTS, "edit", NO_EVENT_SELECTED},
                                           {"delete, no row selected", TWO_EVENTS, "delete", NO_EVENT_SELECTED},
                                           {"delete, a row past the end", TWO_EVENTS, "delete", 2},
                                           {"edit, a story without events", HEAD, "edit", 0}}) {
        SCOPED_TRACE(c.what);
        BrowserHarness h;
        h.shell.text = c.source;
        h.pass(c.action, c.index);
        h.commands.manage_story_events();
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].text, "Choose an event first.");
        EXPECT_EQ(h.prompter.messages[0].caption, "No event selected");
        EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::INFORMATION);
        // The row is checked before the delete question, which could not name an event otherwise.
        EXPECT_TRUE(h.prompter.asked.empty());
        // A refusal does not end the browser: it opens again, and the empty queue then closes it.
        EXPECT_EQ(h.dialogs.shown, (std::vector<std::string>{"browser", "browser"}));
        EXPECT_EQ(h.shell.text, c.source);
        EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
    }
}

TEST(CreatorStoryEvents, CloseEndsAndNoProjectShowsNothing) {
    BrowserHarness h;
    // No pass is queued, so the first opening is taken as Close.
    h.commands.manage_story_events();
    EXPECT_EQ(h.dialogs.shown, std::vector<std::string>{"browser"});

    BrowserHarness none;
    none.shell.open = false;
    // The story has no character, so add_conversation would show its message about that if it did
    // not look for a project first. The empty message list proves the order.
    for (void (CreatorCommands::*command)() :
         {&CreatorCommands::manage_story_events, &CreatorCommands::add_story_logic, &CreatorCommands::add_quest,
          &CreatorCommands::add_puzzle, &CreatorCommands::run_story_wizard, &CreatorCommands::add_conversation})
        (none.commands.*command)();
    EXPECT_TRUE(none.dialogs.shown.empty());
    EXPECT_TRUE(none.prompter.messages.empty());
    EXPECT_EQ(none.shell.text, TWO_EVENTS);
}

// ---------------------------------------------------------------- name lists, quests, puzzles

const std::string WORLD =
    "\"World\" by Me.\n\n"
    "The Hall is a room.\nThe Cellar is a room.\n"
    "The lamp is a thing in the Hall.\nThe box is a container in the Cellar.\n"
    "The oak door is a door. It is north of the Hall and south of the Cellar.\n"
    "Mara is a woman in the Hall.\n"
    "Arrival is a scene.\n"
    "Courage is a number that varies. Courage is 3.\n";

TEST(CreatorStoryCommands, NameListsForTheLogicEditorQuestsAndPuzzles) {
    Harness h;
    h.shell.text = WORLD;
    const LogicContext names = h.commands._logic_context();
    EXPECT_EQ(names.variables, std::vector<std::string>{"Courage"});
    // The doors are among the objects, not the rooms, and each list keeps the order of the source.
    EXPECT_EQ(names.rooms, (std::vector<std::string>{"Hall", "Cellar"}));
    EXPECT_EQ(names.objects, (std::vector<std::string>{"lamp", "box", "oak door"}));
    EXPECT_EQ(names.people, std::vector<std::string>{"Mara"});
    EXPECT_EQ(names.scenes, std::vector<std::string>{"Arrival"});

    // None of the three dialogs is scripted, so each is cancelled once its lists have been noted.
    h.commands.add_story_logic();
    // The last list is empty because the story has no quests yet.
    EXPECT_EQ(h.dialogs.lists, (Rows{{"Courage"}, {"Hall", "Cellar"}, {"lamp", "box", "oak door"}, {"Mara"},
                                     {"Arrival"}, {}}));
    h.commands.add_quest();
    // A quest is offered the lamp and the box but not the oak door, which the logic editor and the
    // puzzles do get.
    EXPECT_EQ(h.dialogs.lists, (Rows{{"lamp", "box"}}));
    h.commands.add_puzzle();
    // The targets are the subjects followed by the rooms, so an object can be placed in the box or
    // in the Hall.
    EXPECT_EQ(h.dialogs.lists, (Rows{{"lamp", "box", "oak door"}, {"lamp", "box", "oak door", "Hall", "Cellar"},
                                     {"Mara"}}));
    EXPECT_EQ(h.dialogs.shown, (std::vector<std::string>{"logic", "quest", "puzzle"}));
    EXPECT_EQ(h.shell.text, WORLD);
}

TEST(CreatorStoryCommands, AddQuest) {
    // The trailing blank in the name is deliberate: it must survive in the source, in the status
    // and in the list given to the logic editor.
    const ManagedQuest lantern = {.name = "Light ",
                                  .description = "Find the lamp.",
                                  .starts_when = "the player is in the Hall",
                                  .completes_when = "the player carries the lamp",
                                  .reward_message = "Light at last."};
    Harness h;
    h.shell.text = WORLD;
    h.dialogs.quest_answer = gives(lantern);
    h.commands.add_quest();
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(h.shell.text, append_quest_block(WORLD, lantern));
    const std::vector<QuestBlockLocation> quests = extract_quest_blocks(h.shell.text);
    ASSERT_EQ(quests.size(), 1u);
    // Reading the block back gives an equal quest, so no field is lost or altered on the way
    // through the source.
    EXPECT_EQ(quests[0].quest, lantern);
    ASSERT_EQ(h.shell.statuses.size(), 3u);
    EXPECT_EQ(h.shell.statuses[2], "Added quest: Light .");
    // The new row, selected, is heard: the focus goes back to the explorer.
    EXPECT_EQ(h.shell.focus_returns, 1);

    // The story's quests now reach the logic editor, for its quest template.
    h.commands.add_story_logic();
    // The quests come last among the logic editor's lists. The editor is cancelled here, so this
    // call writes nothing.
    EXPECT_EQ(h.dialogs.lists.back(), std::vector<std::string>{"Light "});

    Harness refused;
    refused.shell.text = WORLD;
    // A name of blanks counts as empty: the dialog was answered, yet text and statuses stay
    // untouched.
    refused.dialogs.quest_answer = gives(ManagedQuest{.name = "  "});
    refused.commands.add_quest();
    ASSERT_EQ(refused.prompter.messages.size(), 1u);
    EXPECT_EQ(refused.prompter.messages[0].caption, "Could not add quest");
    EXPECT_EQ(refused.prompter.messages[0].kind, MessageKind::FAILURE);
    EXPECT_EQ(refused.shell.text, WORLD);
    EXPECT_EQ(refused.shell.statuses, std::vector<std::string>{"Before."});
}

TEST(CreatorStoryCommands, AddPuzzleKeepsTheSubjectAsTypedInItsHeading) {
    Harness h;
    h.shell.text = WORLD;
    const PuzzleAnswers find = {.kind = "Find object", .subject = "  lamp ", .location = "box",
                                .message = "There it is."};
    h.dialogs.puzzle_answer = gives(find);
    h.commands.add_puzzle();
    EXPECT_TRUE(h.prompter.messages.empty());
    // The heading is "Puzzle - Find object - " followed by "  lamp ", so three blanks come before
    // the word and one after it.
    EXPECT_EQ(h.shell.text, append_section(WORLD, "Puzzle - Find object -   lamp ", puzzle_source(find)));
    // Spelled out as plain text, so the blanks are checked without relying on append_section,
    // which also built the expected text above.
    EXPECT_NE(h.shell.text.find("\nSection - Puzzle - Find object -   lamp \n"), std::string::npos);
    ASSERT_EQ(h.shell.statuses.size(), 3u);
    EXPECT_EQ(h.shell.statuses[2], "Added Find object puzzle.");
    EXPECT_EQ(h.shell.focus_returns, 1);

    Harness refused;
    refused.shell.text = WORLD;
    // "Riddle" is no known kind. It is refused although its subject is an object of the story.
    refused.dialogs.puzzle_answer = gives(PuzzleAnswers{.kind = "Riddle", .subject = "lamp"});
    refused.commands.add_puzzle();
    ASSERT_EQ(refused.prompter.messages.size(), 1u);
    EXPECT_EQ(refused.prompter.messages[0].text, "Choose a valid puzzle type.");
    EXPECT_EQ(refused.prompter.messages[0].caption, "Could not add puzzle");
    EXPECT_EQ(refused.shell.text, WORLD);
}

// ---------------------------------------------------------------- the starter story

TEST(CreatorStoryCommands, StarterStory) {
    const StoryWizardOptions lighthouse = {.title = "  The Lighthouse ", .author = " Ann Webb ",
                                           .template_name = "One room"};
    // Built from the options with their blanks, exactly as the command receives them.
    const std::string story = generate_story(lighthouse);
    struct Case {
        const char* what;
        std::string source;
        Answer<StoryWizardOptions> wizard;
        // Answers for the replace question. The refused rows queue a Yes that must stay unused: if
        // the question came before the check, that Yes would let the story through and the row
        // would fail.
        std::deque<bool> answers;
        // Kept apart from replaced because either can hold without the other: No is asked but not
        // replaced, and an empty source is replaced but not asked.
        bool asked;
        bool replaced;
        std::string error{};
    };
    const Answer<StoryWizardOptions> cancel = [] { return std::optional<StoryWizardOptions>(); };
    // The question is left out only when nothing of the user's would be lost: a blank source, or
    // the opening text for this project's own title and author. One added line, or the opening
    // text for the title "Other", is enough to ask.
    for (const Case& c : std::vector<Case>{
             {"cancel", HALL, cancel, {}, false, false},
             {"an empty source, no question", "", gives(lighthouse), {}, false, true},
             {"blanks and line breaks only, no question", " \n\t\n ", gives(lighthouse), {}, false, true},
             {"a new project's opening text, no question", initial_source("Old title", "Old author"),
              gives(lighthouse), {}, false, true},
             {"the opening text typed into, asked", initial_source("Old title", "Old author") + "The lamp.\n",
              gives(lighthouse), {false}, true, false},
             {"another project's opening text, asked", initial_source("Other", "Old author"), gives(lighthouse),
              {false}, true, false},
             {"a source, No", HALL, gives(lighthouse), {false}, true, false},
             {"a source, Yes", HALL, gives(lighthouse), {true}, true, true},
             {"an empty title, refused before any question", HALL,
              gives(StoryWizardOptions{.title = "  ", .template_name = "One room"}), {true}, false, false,
              "Enter a story title."},
             {"an unknown template", HALL, gives(StoryWizardOptions{.title = "T", .template_name = "Moon"}), {true},
              false, false, "Choose a valid story template."},
             {"a winning message Inform cannot say, refused before any question", HALL,
              gives(StoryWizardOptions{.title = "T",
                                       .template_name = "Two connected rooms",
                                       .goal = "Escape",
                                       .goal_target = "Second Room",
                                       .winning_message = "Press [Enter]"}),
              {true}, false, false,
              "The text \"Press [Enter]\" holds [Enter], which names nothing Inform or the story can say, so Inform "
              "would not build the story. Take the square brackets away, or use round ones."},
         }) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.shell.text = c.source;
        h.dialogs.story_answer = c.wizard;
        h.prompter.answers = c.answers;
        h.commands.run_story_wizard();

        // The wizard was shown in every row, including the refused ones, and starts from the
        // project's current title and author.
        EXPECT_EQ(h.dialogs.lists, (Rows{{"Old title", "Old author"}}));
        if (c.asked) {
            ASSERT_EQ(h.prompter.asked.size(), 1u);
            EXPECT_EQ(h.prompter.asked[0].text, "Replace the current source with the Story Wizard result?");
            EXPECT_EQ(h.prompter.asked[0].caption, "Replace project source");
            EXPECT_EQ(h.prompter.asked[0].icon, MessageKind::QUESTION);
            // A stray Enter keeps the story.
            EXPECT_TRUE(h.prompter.asked[0].no_is_default);
        } else {
            EXPECT_TRUE(h.prompter.asked.empty());
        }
        if (c.error.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, c.error);
            EXPECT_EQ(h.prompter.messages[0].caption, "Could not create starter story");
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        }
        // Cancel, No and a refusal must leave the title and author alone too, so the command may
        // not set them until the story is certain to be written.
        if (!c.replaced) {
            EXPECT_EQ(h.shell.text, c.source);
            EXPECT_FALSE(h.shell.dirty);
            EXPECT_EQ(h.shell.title, "Old title");
            EXPECT_EQ(h.shell.author, "Old author");
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
            continue;
        }
        EXPECT_EQ(h.shell.text, story);
        // The project's title and author are trimmed, though the options held blanks around both.
        EXPECT_EQ(h.shell.title, "The Lighthouse");
        EXPECT_EQ(h.shell.author, "Ann Webb");
        // The record had changed by the write-back, which shows it.
        EXPECT_EQ(h.shell.titles_written, std::vector<std::string>{"The Lighthouse by Ann Webb"});
        ASSERT_EQ(h.shell.statuses.size(), 3u);
        EXPECT_EQ(h.shell.statuses[2], "Story Wizard created the One room starter project.");
        // The Add commands return the focus to the explorer; this one does not.
        EXPECT_EQ(h.shell.focus_returns, 0);
    }

    // An empty author empties the project's.
    Harness h;
    // The source is empty here, so no question comes up. The empty author is taken as an answer
    // and not as "leave unchanged", so "Old author" goes.
    h.dialogs.story_answer = gives(StoryWizardOptions{.title = "Attic", .author = "", .template_name = "One room"});
    h.commands.run_story_wizard();
    EXPECT_EQ(h.shell.title, "Attic");
    EXPECT_EQ(h.shell.author, "");
}

// The story replaced is kept first, as the editor holds it (unsaved edits
// too), in the Development Studio's snapshots; a story that cannot be kept is
// not replaced.
TEST(CreatorStoryCommands, TheStoryReplacedIsKeptAsASnapshotFirst) {
    const StoryWizardOptions attic = {.title = "Attic", .template_name = "One room"};
    struct Case {
        const char* what;
        bool yes;
        bool blocked;  // the snapshots folder cannot be made
        bool replaced;
    };
    // The folder is blocked only together with Yes, since after No there is nothing to keep.
    for (const Case& c : {Case{"Yes", true, false, true}, Case{"No", false, false, false},
                          Case{"Yes, but no snapshot can be written", true, true, false}}) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so a snapshot from one is not counted in the next.
        testing_support::TempDir dir;
        Harness h;
        // With a record the shell has a project on disk, and so a place for snapshots. The test
        // above has none and its stories are replaced without one.
        h.shell.record = create_project(dir / "projects", "Old title");
        const fs::path snapshots = h.shell.record->root / ".quill-development" / "snapshots";
        // A plain file where the folder belongs makes creating the folder fail.
        if (c.blocked) testing_support::write_file(snapshots, "in the way");
        // This text is only in the editor, so a snapshot that holds it cannot have been copied
        // from the project's saved source.
        h.shell.text = HALL + "An edit not saved.\n";
        h.dialogs.story_answer = gives(attic);
        h.prompter.answers = {c.yes};
        h.commands.run_story_wizard();

        EXPECT_EQ(h.shell.text, c.replaced ? generate_story(attic) : HALL + "An edit not saved.\n");
        if (c.blocked) {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].caption, "Could not create starter story");
            // Only the start is compared, as the reason that follows depends on the system.
            EXPECT_EQ(h.prompter.messages[0].text.rfind(
                          "The current source could not be kept as a snapshot, so it was not replaced. ", 0),
                      0u)
                << h.prompter.messages[0].text;
            continue;
        }
        EXPECT_TRUE(h.prompter.messages.empty());
        const std::vector<fs::path> kept = DevelopmentStore(h.shell.record->root).list_snapshots();
        if (!c.yes) {
            // Nothing is kept after No, so the snapshot is taken between the answer and the write.
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(kept[0].filename().string().find("Before-Story-Wizard"), std::string::npos) << kept[0];
        // Compared as raw bytes, so a changed line ending or a missing last line break would show.
        EXPECT_EQ(read_file_bytes(kept[0]), HALL + "An edit not saved.\n");
    }
}

}  // namespace
}  // namespace quill::creator_ui
