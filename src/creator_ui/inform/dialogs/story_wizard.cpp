#include "creator_ui/inform/dialogs/story_wizard.h"

#include <wx/arrstr.h>

#include "gui/dialog_kit.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/notebooks.h"

namespace quill::creator_ui::dialogs {

const std::vector<std::string> STORY_GENRES = {"Adventure", "Mystery",         "Horror", "Fantasy",
                                               "Science Fiction", "Comedy", "Educational", "Other"};
const std::vector<std::string> STARTER_ITEMS = {"Lamp", "Wearable coat", "Notebook", "Locked door and key"};
const std::vector<std::string> STORY_GOALS = {"None", "Escape", "Find something", "Talk to someone"};

namespace {

constexpr const char* DIALOG_TITLE = "Story wizard";

wxPanel* named_page(wxNotebook* book, const char* name) {
    auto* page = new wxPanel(book);
    platform::set_accessible_name(page, name);
    return page;
}

std::string chosen(const wxChoice* choice) { return utf8_text(choice->GetStringSelection()); }

}  // namespace

StoryWizardDialog::~StoryWizardDialog() { platform::before_notebook_goes(book); }

StoryWizardDialog::StoryWizardDialog(wxWindow* parent, const std::string& title_text, const std::string& author_text)
    : wxDialog(parent, wxID_ANY, DIALOG_TITLE, wxDefaultPosition, wxSize(760, 760)) {
    platform::set_accessible_name(this, DIALOG_TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Story wizard pages");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    book = new wxNotebook(panel, wxID_ANY);
    details = named_page(book, "Story details step");
    world = named_page(book, "Starting world step");
    extras = named_page(book, "Starter features step");
    goal_page = named_page(book, "Story goal step");
    book->AddPage(details, "Story", true);
    book->AddPage(world, "World");
    book->AddPage(extras, "Features");
    book->AddPage(goal_page, "Goal");
    // Named once its pages are in: a named tab strip tells each page it
    // gains, and the screen reader takes the first page's tab, told before
    // the dialog is shown, for the focus, reading then neither the dialog's
    // title nor the field the focus is in.
    platform::set_accessible_name(book, "Story wizard steps");
    layout->Add(book, 1, wxEXPAND | wxALL, 8);

    title = _text(details, "Story title", title_text);
    author = _text(details, "Author", author_text);
    genre = _choice(details, "Genre", STORY_GENRES);
    _finish_page(details);

    // Read from the templates each time, so the list is always theirs.
    std::vector<std::string> worlds;
    for (const StoryTemplate& each : TEMPLATE_ROOMS) worlds.push_back(each.name);
    template_name = _choice(world, "Starting world", worlds);
    auto* explanation = gui::named_label(world, "Room names can be changed later in the source or project explorer.");
    platform::set_accessible_name(explanation, "Starting world explanation");
    _ensure(world)->Add(explanation, 0, wxEXPAND | wxALL, 8);
    _finish_page(world);

    // The list takes the free height, so this page is not closed with a spacer.
    auto* features = new wxBoxSizer(wxVERTICAL);
    extras->SetSizer(features);
    wxArrayString rows;
    for (const std::string& item : STARTER_ITEMS) rows.Add(wx_text(item));
    items = new wxCheckListBox(extras, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows);
    platform::set_accessible_name(items, "Starter items");
    features->Add(items, 1, wxEXPAND | wxALL, 8);
    auto check_box = [&](const char* label, const char* name, bool ticked) {
        auto* box = new wxCheckBox(extras, wxID_ANY, label);
        box->SetValue(ticked);
        platform::set_accessible_name(box, name);
        features->Add(box, 0, wxEXPAND | wxALL, 6);
        return box;
    };
    score = check_box("Use scoring", "Use scoring", false);
    help = check_box("Include a basic HELP command", "Include a basic help command", true);
    about = check_box("Include an ABOUT command", "Include an about command", true);

    goal = _choice(goal_page, "Player goal", STORY_GOALS);
    goal_target = _text(goal_page, "Goal room, object, or character");
    winning = _text(goal_page, "Winning message", "You have completed your goal!");
    _finish_page(goal_page);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    // Asked now, before the dialog is shown, the toolkit gives the title the
    // focus as the dialog appears. Moved there later, from the page the
    // dialog first focuses, the field is told focused twice around its text
    // being selected, and the screen reader drops both and reads the
    // selected text alone, without the field's name.
    title->SetFocus();
}

StoryWizardOptions StoryWizardDialog::values() const {
    StoryWizardOptions answer;
    answer.title = utf8_text(title->GetValue());
    answer.author = utf8_text(author->GetValue());
    answer.genre = chosen(genre);
    answer.template_name = chosen(template_name);
    // In list order, whatever the order of ticking.
    for (unsigned row = 0; row < items->GetCount(); ++row)
        if (items->IsChecked(row)) answer.starter_items.push_back(utf8_text(items->GetString(row)));
    answer.goal = chosen(goal);
    answer.goal_target = utf8_text(goal_target->GetValue());
    answer.winning_message = utf8_text(winning->GetValue());
    answer.include_score = score->GetValue();
    answer.include_help = help->GetValue();
    answer.include_about = about->GetValue();
    return answer;
}

wxBoxSizer* StoryWizardDialog::_ensure(wxPanel* panel) { return gui::page_sizer(panel); }

wxTextCtrl* StoryWizardDialog::_text(wxPanel* panel, const std::string& label, const std::string& value) {
    return gui::page_text(panel, label, value);
}

wxChoice* StoryWizardDialog::_choice(wxPanel* panel, const std::string& label,
                                     const std::vector<std::string>& choices) {
    return gui::page_choice(panel, label, choices);
}

void StoryWizardDialog::_finish_page(wxPanel* panel) { _ensure(panel)->AddStretchSpacer(1); }

}  // namespace quill::creator_ui::dialogs
