// The Add commands for characters, conversations, verbs and variables, the
// story events, quests and puzzles, and the starter story.
#include <exception>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/inform/inform_source.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_health.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// The first list is taken by value, so the caller's own copy stays as it was. Its entries come
// first and the second list's follow in order; a name found in both appears twice.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

// Follows the pattern shared by the Add commands here: the dialog receives a callback that turns
// answers into source or throws, and the source is written only once that callback has passed on
// the final answers. Cancelling or failing returns before anything is written.
void CreatorCommands::add_character() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    std::optional<CharacterAnswers> answers;
    std::string generated;
    // Leaves its result in the captured string and reports a refusal by throwing. The string may
    // already be filled when a later check throws, so it must not be used unless the callback
    // returned normally.
    const auto make = [this, &generated](const CharacterAnswers& given) {
        generated = character_source(given);
        refuse_name_in_use(_shell.source_text(), given.name, "character name");
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.character(rooms, {"Could not add character", make});
        if (!answers) return;
        // Run here on the answers the dialog returned, so the generated text matches them whatever
        // the dialog tried with the callback earlier. It stands inside the try because it can
        // throw just as it can within the dialog.
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add character");
        return;
    }
    // The stripped name serves as heading, status text and explorer place alike, so spaces typed
    // around it reach none of them.
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added character: " + name + ".", true, {"People", name});
}

// A topic needs someone to talk to, so with no people in the structure the command explains this
// and stops before opening the dialog.
void CreatorCommands::add_conversation() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> people = _structure_names("People");
    if (people.empty()) {
        _prompter.message("Add a character before creating a conversation topic.", "No characters found",
                          MessageKind::INFORMATION);
        return;
    }
    std::optional<ConversationAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const ConversationAnswers& given) {
        // The condition is Inform's words, which name elements by their source names.
        ConversationAnswers written = given;
        // Only the condition is rewritten, and only in the copy; person, topic and the other
        // answers go to the generator as given. The names are looked up in the source as it stands
        // at each call.
        written.condition = with_source_names(given.condition, _shell.source_text());
        generated = conversation_source(written);
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.conversation(people, {"Could not add conversation topic", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add conversation topic");
        return;
    }
    const std::string person = text::strip(answers->person);
    const std::string topic = text::strip(answers->topic);
    // The heading names the character first, the status the topic.
    _write_section(person + " and " + topic, generated,
                   "Added conversation topic " + topic + " for " + person + ".", true,
                   {"Conversations"});
}

void CreatorCommands::add_verb() {
    if (!_shell.has_project()) return;
    std::optional<VerbAnswers> answers;
    std::string generated;
    // The words the author has agreed to take from Inform, asked once.
    std::vector<std::string> agreed;
    // The source is generated and checked first, so answers that fail there never reach the
    // question about replacing commands. Declining the question throws, which refuses the answers
    // in the same way as a failed check.
    const auto make = [this, &generated, &agreed](const VerbAnswers& given) {
        generated = verb_source(given);
        refuse_unknown_substitutions(generated, _shell.source_text());
        const std::vector<std::string> replaced = replaced_commands(given);
        // The whole list is compared, not word by word. After a yes to one word, the same list
        // passes silently, but a list of that word and another asks again, and so does going back
        // to the first word alone.
        if (replaced.empty() || replaced == agreed) return;
        if (!_prompter.ask(replacement_question(replaced), "Replace a command of Inform's?", MessageKind::WARNING,
                           true))
            throw ValueError("Choose another word for the verb: Inform keeps its own command.");
        // Recorded only after a yes, so the final run on the returned answers does not repeat a
        // question already agreed to within the dialog.
        agreed = replaced;
    };
    try {
        answers = _dialogs.verb({"Could not add verb", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add verb");
        return;
    }
    const std::string verb = text::strip(answers->verb);
    _write_section("Verb - " + verb, generated, "Added verb: " + verb + ".", true, {"Verbs", verb});
}

void CreatorCommands::add_variable() {
    if (!_shell.has_project()) return;
    std::optional<VariableAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const VariableAnswers& given) {
        generated = variable_source(given);
        refuse_name_in_use(_shell.source_text(), given.name, "variable name");
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.variable({"Could not add variable", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add variable");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section("Variable - " + name, generated, "Added variable: " + name + ".", true, {"Variables", name});
}

// Gathers the names offered to the event editor afresh from the source. Variables come from their
// own extraction, the rest from the structure, and doors are listed after the objects in one list.
LogicContext CreatorCommands::_logic_context() const {
    LogicContext names;
    for (const StoryVariable& variable : extract_variables(_shell.source_text())) names.variables.push_back(variable.name);
    names.rooms = _structure_names("Rooms");
    names.objects = joined(_structure_names("Objects"), _structure_names("Doors"));
    names.people = _structure_names("People");
    names.scenes = _structure_names("Scenes");
    return names;
}

std::vector<std::string> CreatorCommands::_quest_names() const {
    std::vector<std::string> names;
    for (const QuestBlockLocation& block : extract_quest_blocks(_shell.source_text()))
        names.push_back(block.quest.name);
    return names;
}

// Unlike the commands that write a section, this one builds the complete new source with the event
// appended, and hands that over to replace the text.
void CreatorCommands::add_story_logic() {
    if (!_shell.has_project()) return;
    const LogicContext names = _logic_context();
    const std::vector<std::string> quests = _quest_names();
    std::optional<ManagedLogicRule> rule;
    std::string full;
    // The source is read when the callback runs, not when the command starts, so the final run
    // appends to the text as it is then.
    const auto make = [this, &full](const ManagedLogicRule& given) {
        full = append_logic_block(_shell.source_text(), given);
    };
    try {
        // The empty optional means there is no rule to start from; editing an existing event
        // passes its rule in this place.
        rule = _dialogs.story_logic(names, quests, std::nullopt, {"Could not add story logic", make});
        if (!rule) return;
        make(*rule);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add story logic");
        return;
    }
    _shell._insert_generated(full);
    _shell.select_explorer_place({"Events", rule->name});
    // The name as the editor returned it.
    _shell.set_status("Added story event: " + rule->name + ".");
    _shell._restore_explorer_focus();
}

// Shows the browser again after each action until it returns something other than new, edit or
// delete. Every pass extracts the blocks anew, because a write moves what follows it: if one event
// grows by ten characters, each later block starts ten further on.
void CreatorCommands::manage_story_events() {
    if (!_shell.has_project()) return;
    while (true) {
        // The blocks' offsets hold for this very text: only modal dialogs
        // run before an edit or a delete writes it back.
        const std::string source = _shell.source_text();
        const std::vector<LogicBlockLocation> blocks = extract_logic_blocks(source);
        const EventBrowserPass pass = _dialogs.event_browser(blocks);
        if (pass.action == "new") {
            // Adding writes the source itself, so the loop must go back and extract again before
            // any location is used.
            add_story_logic();
            continue;
        }
        if (pass.action != "edit" && pass.action != "delete") return;
        const int index = pass.selected_index;
        // The size is cast to int so that a negative index is compared as a signed number. With no
        // events, even index 0 is refused, since 0 is not below a size of 0.
        if (index < 0 || index >= static_cast<int>(blocks.size())) {
            _prompter.message("Choose an event first.", "No event selected", MessageKind::INFORMATION);
            continue;
        }
        const LogicBlockLocation& location = blocks[static_cast<std::size_t>(index)];
        if (pass.action == "delete") {
            if (_prompter.ask("Delete the event " + location.rule.name + "?", "Delete story event",
                              MessageKind::QUESTION, false))
                _shell._insert_generated(delete_logic_block(source, location));
            continue;
        }
        const LogicContext names = _logic_context();
        const std::vector<std::string> quests = _quest_names();
        std::string full;
        // Source and location are captured by reference and belong together: the location was
        // found in exactly this text. Both live until the end of the pass, which outlasts the
        // dialog that uses the callback.
        const auto make = [&](const ManagedLogicRule& given) { full = replace_logic_block(source, location, given); };
        try {
            const std::optional<ManagedLogicRule> replacement =
                _dialogs.story_logic(names, quests, location.rule, {"Could not edit story event", make});
            // Cancelling the editor returns to the browser with the source unchanged, as a failure
            // does after its message.
            if (!replacement) continue;
            make(*replacement);
        } catch (const std::exception& error) {
            _show_error(error.what(), "Could not edit story event");
            continue;
        }
        _shell._insert_generated(full);
    }
}

void CreatorCommands::add_quest() {
    if (!_shell.has_project()) return;
    // Doors are no reward a player could be given.
    const std::vector<std::string> objects = _structure_names("Objects");
    std::optional<ManagedQuest> quest;
    std::string full;
    // The result is the full source with the quest appended, so it is inserted whole rather than
    // written as a section.
    const auto make = [this, &full](const ManagedQuest& given) { full = append_quest_block(_shell.source_text(), given); };
    try {
        quest = _dialogs.quest(objects, {"Could not add quest", make});
        if (!quest) return;
        make(*quest);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add quest");
        return;
    }
    _shell._insert_generated(full);
    _shell.select_explorer_place({"Quests", quest->name});
    _shell.set_status("Added quest: " + quest->name + ".");
    _shell._restore_explorer_focus();
}

void CreatorCommands::add_puzzle() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> subjects = joined(_structure_names("Objects"), _structure_names("Doors"));
    // Targets widen the subjects by the rooms. With a key, a gate as door and a Cellar, the
    // subjects are key and gate, and the targets are key, gate and Cellar.
    const std::vector<std::string> targets = joined(subjects, _structure_names("Rooms"));
    const std::vector<std::string> people = _structure_names("People");
    std::optional<PuzzleAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const PuzzleAnswers& given) {
        generated = puzzle_source(given);
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.puzzle(subjects, targets, people, {"Could not add puzzle", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add puzzle");
        return;
    }
    // The subject exactly as typed: the heading is the user's own label.
    _write_section("Puzzle - " + answers->kind + " - " + answers->subject, generated,
                   "Added " + answers->kind + " puzzle.", true, {"Puzzles", answers->subject});
}

// Makes a complete source from the wizard's options and puts it in place of the current one.
// Generating, asking and taking the snapshot all come before the first change, so stopping at any
// of them leaves title, author and text alone.
void CreatorCommands::run_story_wizard() {
    if (!_shell.has_project()) return;
    std::optional<StoryWizardOptions> options;
    std::string generated;
    const auto make = [&generated](const StoryWizardOptions& given) {
        generated = generate_story(given);
        // The winning message is the author's text, checked as every wizard's is.
        refuse_unknown_substitutions(generated, {});
    };
    try {
        options = _dialogs.story_wizard(_shell.project_title(), _shell.project_author(),
                                        {"Could not create starter story", make});
        if (!options) return;
        // Before the question: a story that cannot be made is never offered.
        make(*options);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not create starter story");
        return;
    }
    // A new project's opening text, untouched, holds nothing of the author's
    // to lose: it is replaced without a question, as an empty source is.
    const std::string current = text::strip(_shell.source_text());
    // Both sides are stripped, so blank lines at either end do not count as the author's writing.
    // The opening text is rebuilt from the project's present title and author, which is why this
    // comes before the wizard's new ones are set.
    const bool untouched =
        current.empty() || current == text::strip(initial_source(_shell.project_title(), _shell.project_author()));
    // No is the default: a stray Enter must not take a written story.
    if (!untouched) {
        if (!_prompter.ask("Replace the current source with the Story Wizard result?", "Replace project source",
                           MessageKind::QUESTION, true))
            return;
        // What is replaced stays in the Development Studio's snapshots, unsaved
        // edits too; without that copy nothing is replaced.
        try {
            if (std::optional<DevelopmentStore> store = _development_store())
                store->create_snapshot_of_text(_shell.source_text(), "Before Story Wizard");
        } catch (const std::exception& error) {
            _show_error(std::string("The current source could not be kept as a snapshot, so it was not replaced. ") +
                            error.what(),
                        "Could not create starter story");
            return;
        }
    }
    // Set only now, when nothing further can refuse the replacement.
    _shell.set_project_title_author(text::strip(options->title), text::strip(options->author));
    _shell._insert_generated(generated);
    _shell.set_status("Story Wizard created the " + options->template_name + " starter project.");
}

}  // namespace quill::creator_ui
