// The world map, the project search, renaming, and the explorer's item menu.
#include <algorithm>
#include <exception>
#include <set>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/counted_words.h"
#include "creator_ui/inform/logic_blocks.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// The field renamed as the rename renamed the source: whole words, outside
// quoted text. True when it changed.
bool rename_field(std::string& field, const std::string& old_name, const std::string& new_name) {
    if (field.empty()) return false;
    RenameResult renamed = rename_identifier(field, old_name, new_name);
    if (renamed.replacements == 0) return false;
    field = std::move(renamed.source);
    return true;
}

// The three consequences whose value is a message, written as quoted text.
bool message_action(const std::string& type) {
    return type == "Say message" || type == "End story" || type == "End story finally";
}

// The stored definitions of the story events and quests brought in line with
// their rule lines, which the rename changed while their payloads, being
// comments, kept the old name: otherwise the next edit of the event would
// write the old name back. Only the fields a block writes as Inform source.
std::string rename_stored_definitions(std::string source, const std::string& old_name, const std::string& new_name) {
    // From the last block back, so the earlier blocks' positions still hold.
    std::vector<LogicBlockLocation> events = extract_logic_blocks(source);
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        ManagedLogicRule rule = it->rule;
        bool changed = false;
        for (std::string* field : {&rule.name, &rule.subject, &rule.custom_event})
            changed |= rename_field(*field, old_name, new_name);
        for (RuleCondition& condition : rule.conditions) {
            changed |= rename_field(condition.left, old_name, new_name);
            changed |= rename_field(condition.right, old_name, new_name);
        }
        for (RuleAction& action : rule.actions) {
            changed |= rename_field(action.target, old_name, new_name);
            if (!message_action(action.action_type)) changed |= rename_field(action.value, old_name, new_name);
        }
        if (changed) source = rewrite_logic_payload(source, *it, rule);
    }
    std::vector<QuestBlockLocation> quests = extract_quest_blocks(source);
    for (auto it = quests.rbegin(); it != quests.rend(); ++it) {
        ManagedQuest quest = it->quest;
        bool changed = false;
        for (std::string* field : {&quest.starts_when, &quest.completes_when, &quest.reward_object})
            changed |= rename_field(*field, old_name, new_name);
        if (changed) source = rewrite_quest_payload(source, *it, quest);
    }
    return source;
}

}  // namespace

void CreatorCommands::show_world_map() {
    if (!_shell.has_project()) return;
    const WorldSummary summary = world_summary(_shell.source_text());
    _jumped = false;
    _dialogs.world_map(summary, _line_jump());
    // After the dialog, whose activated row has set "Moved to line ...".
    _shell.set_status("World map reviewed: " + counted(summary.rooms.size(), "room") + " and " +
                      counted(summary.connections.size(), "connection") + ".");
    // A jump has put the focus in the editor at its line, where it stays.
    if (!_jumped) _shell._restore_explorer_focus();
}

void CreatorCommands::search_everywhere() {
    if (!_shell.has_project()) return;
    _jumped = false;
    try {
        _dialogs.search(_shell.source_text(), _line_jump());
    } catch (...) {
        _shell._restore_explorer_focus();
        throw;
    }
    if (!_jumped) _shell._restore_explorer_focus();
}

void CreatorCommands::rename_project_item() {
    if (!_shell.has_project()) return;
    const std::string source = _shell.source_text();
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const ProjectStructureItem& item : extract_project_structure(source))
        if (!item.name.empty() && seen.insert(item.name).second) names.push_back(item.name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return text::casefold(a) < text::casefold(b); });

    RenameItemValues values;
    std::size_t count = 0;
    std::string renamed;
    const auto make = [&](const RenameItemValues& given) {
        RenameResult result = rename_element(source, given.old_name, given.new_name);
        count = result.replacements;
        renamed = count > 0 ? rename_stored_definitions(std::move(result.source), given.old_name, given.new_name)
                            : std::string();
    };
    try {
        const std::optional<RenameItemValues> answer =
            _dialogs.rename(names, _selected_structure_name(), {"Could not rename project item", make});
        if (!answer) return;
        values = *answer;
        make(values);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not rename project item");
        return;
    }
    if (count == 0) {
        _prompter.message("No source-code references were found. Quoted story text and comments are deliberately "
                          "ignored.",
                          "Nothing renamed", MessageKind::INFORMATION);
        return;
    }
    if (!_prompter.ask("Rename " + counted(count, "source-code reference") + " from " + values.old_name + " to " +
                           values.new_name + "?\n\nQuoted story text and bracketed comments will not be changed.",
                       "Confirm rename", MessageKind::QUESTION, false))
        return;
    _shell._insert_generated(renamed);
    // The renamed item where the explorer showed it, else wherever its name stands now.
    std::string category;
    for (const ProjectStructureItem& item : extract_project_structure(source))
        if (item.name == values.old_name) {
            category = item.category;
            break;
        }
    if (category.empty())
        for (const ProjectStructureItem& item : extract_project_structure(renamed))
            if (text::equals_casefold(item.name, values.new_name)) {
                category = item.category;
                break;
            }
    if (!category.empty()) _shell.select_explorer_place({category, values.new_name});
    _shell.set_status("Renamed " + counted(count, "source reference") + " from " + values.old_name + " to " +
                      values.new_name + ".");
    _shell._restore_explorer_focus();
}

void CreatorCommands::_delete_structure_item_by_key() {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record || record->container) return;
    const std::vector<StructureMenuEntry> entries = structure_menu_entries(*record);
    if (std::none_of(entries.begin(), entries.end(),
                     [](const StructureMenuEntry& entry) { return entry.command == StructureMenuCommand::DELETE; }))
        return;
    try {
        delete_selected_structure_item();
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not delete item");
    }
    _shell._restore_explorer_focus();
}

void CreatorCommands::_show_structure_context_menu() {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record || record->container) return;
    const std::optional<StructureMenuCommand> chosen = _shell.popup_structure_menu(structure_menu_entries(*record));
    // The chosen command runs before the focus return, so that a box it
    // opens is not left behind by the explorer taking the focus.
    if (chosen) {
        struct Choice {
            void (CreatorCommands::*command)();
            const char* caption;
        };
        Choice choice{&CreatorCommands::view_selected_source, "Could not view source"};
        switch (*chosen) {
            case StructureMenuCommand::EDIT_DETAILS:
                choice = {&CreatorCommands::edit_selected_structure_item, "Could not edit item"};
                break;
            case StructureMenuCommand::RENAME:
                choice = {&CreatorCommands::rename_project_item, "Could not rename project item"};
                break;
            case StructureMenuCommand::DELETE:
                choice = {&CreatorCommands::delete_selected_structure_item, "Could not delete item"};
                break;
            case StructureMenuCommand::VIEW_SOURCE: break;
        }
        try {
            (this->*choice.command)();
        } catch (const std::exception& error) {
            _show_error(error.what(), choice.caption);
        }
        // View source has put the focus in the editor at the item's line,
        // where the user asked for it: taking it back to the explorer would
        // undo the command.
        if (*chosen == StructureMenuCommand::VIEW_SOURCE) return;
    }
    _shell._restore_explorer_focus();
}

}  // namespace quill::creator_ui
