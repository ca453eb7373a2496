#include "creator_ui/gamebook/editor_core.h"

#include <cstddef>
#include <utility>

#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

std::string ending_word(const std::string& ending) {
    if (ending == "end") return "ending";
    if (ending == "win") return "winning ending";
    if (ending == "lose") return "losing ending";
    return ending;
}

std::string title_of(const GamebookProject& project, const std::string& passage_id) {
    const GamebookPassage* passage = project.passage(passage_id);
    return passage ? passage->title : "Missing passage";
}

std::string destination(const GamebookProject& project, const GamebookChoice& choice) {
    if (choice.return_previous) return "previous passage";
    if (choice.random_outcomes.empty()) return title_of(project, choice.target);
    std::string text = "random: ";
    for (std::size_t i = 0; i < choice.random_outcomes.size(); ++i) {
        const RandomOutcome& outcome = choice.random_outcomes[i];
        if (i > 0) text += "; ";
        text += title_of(project, outcome.target) + " " + std::to_string(outcome.weight) + "%";
    }
    return text;
}

}  // namespace

std::string opening_passage_id(const GamebookProject& project) {
    if (project.passage(project.start_passage)) return project.start_passage;
    return project.passages.empty() ? std::string() : project.passages.front().id;
}

std::string passage_label(const GamebookProject& project, const GamebookPassage& passage) {
    std::string label = passage.title;
    if (passage.id == project.start_passage) label += ", beginning";
    if (passage.passage_type == "checkpoint") label += ", checkpoint";
    else if (passage.passage_type == "automatic") label += ", automatic";
    if (!passage.ending.empty()) label += ", " + ending_word(passage.ending);
    return label;
}

std::string choice_label(const GamebookProject& project, const GamebookChoice& choice) {
    std::vector<std::string> notes;
    if (!choice.conditions.empty()) notes.push_back(std::to_string(choice.conditions.size()) + " condition(s)");
    if (!choice.effects.empty()) notes.push_back(std::to_string(choice.effects.size()) + " effect(s)");
    if (choice.once_only) notes.push_back("once-only");
    std::string label = choice.text + "; goes to " + destination(project, choice);
    for (std::size_t i = 0; i < notes.size(); ++i) label += (i == 0 ? "; " : ", ") + notes[i];
    return label;
}

std::string passage_summary(const GamebookPassage& passage) {
    const std::size_t count = passage.choices.size();
    return "Selected passage: " + passage.title + ". " + std::to_string(count) + " choice" + (count == 1 ? "" : "s") +
           ".";
}

GamebookEditor::GamebookEditor(std::shared_ptr<GamebookProject> project_)
    : project(project_ ? std::move(project_) : std::make_shared<GamebookProject>()),
      current_id(opening_passage_id(*project)) {}

GamebookPassage* GamebookEditor::current() const { return project->passage(current_id); }

void GamebookEditor::commit(std::string_view typed_title, std::string_view typed_text) const {
    GamebookPassage* passage = current();
    if (!passage) return;
    std::string title = text::strip(typed_title);
    if (!title.empty()) passage->title = std::move(title);
    passage->text = std::string(typed_text);
}

std::vector<std::string> GamebookEditor::passage_labels() const {
    std::vector<std::string> labels;
    labels.reserve(project->passages.size());
    for (const GamebookPassage& passage : project->passages) labels.push_back(passage_label(*project, passage));
    return labels;
}

std::optional<int> GamebookEditor::current_row() const {
    if (project->passages.empty()) return std::nullopt;
    for (std::size_t row = 0; row < project->passages.size(); ++row)
        if (project->passages[row].id == current_id) return static_cast<int>(row);
    return 0;
}

std::vector<std::string> GamebookEditor::choice_labels() const {
    std::vector<std::string> labels;
    if (const GamebookPassage* passage = current())
        for (const GamebookChoice& choice : passage->choices) labels.push_back(choice_label(*project, choice));
    return labels;
}

std::optional<std::string> GamebookEditor::summary() const {
    if (const GamebookPassage* passage = current()) return passage_summary(*passage);
    return std::nullopt;
}

std::string GamebookEditor::window_title(bool marked) const {
    return project->title + " - Choice story creator" + (marked ? " *" : "");
}

}  // namespace quill::creator_ui::gamebook
