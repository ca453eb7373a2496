/*
 * Shows what a ZIP package holds and asks how much of it to keep. The constructor lays out the
 * texts, the member list and the buttons from top to bottom in one panel. Each of the three keep
 * buttons goes through _choose, which records its mode and ends the modal loop with wxID_OK; the
 * caller then reads the mode with retention_mode.
 */
#include "dialogs/package_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill {

namespace {

const char* const TITLE = "ZIP package contents";
constexpr int BORDER = 8;
// In pixels, and chosen with the window's width of 760 in view: less a border of 8 on each side
// 744 remain, so the wrapped lines fit.
constexpr int WRAP_WIDTH = 700;

}  // namespace

ZipContentsDialog::ZipContentsDialog(wxWindow* parent, const std::string& selected_game,
                                     const std::vector<PackageMember>& members)
    : wxDialog(parent, wxID_ANY, wx_text(TITLE), wxDefaultPosition, wxSize(760, 620), wxDEFAULT_DIALOG_STYLE) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, std::string(TITLE));
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* explanation = new wxStaticText(panel, wxID_ANY, wx_text(package_explanation(selected_game)));
    // A static text does not break long lines by itself. Wrapping it before the layout lets the
    // sizer reserve the height of all its lines.
    explanation->Wrap(WRAP_WIDTH);
    platform::set_accessible_name(explanation, "ZIP package explanation");
    sizer->Add(explanation, 0, wxEXPAND | wxALL, BORDER);

    sizer->Add(gui::named_label(panel, "Files in this package"), 0, wxLEFT | wxRIGHT | wxTOP, BORDER);

    // A read-only text control still takes the focus, so the members can be read line by line with
    // the caret. Without wrapping, one member stays on one line, and the horizontal scroll bar
    // reaches the rest of a long one.
    contents = new wxTextCtrl(panel, wxID_ANY, wx_text(package_contents_text(members)), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(contents, "Files in ZIP package");
    // The only entry with a proportion above 0, so it receives the height that the texts and
    // buttons leave over.
    sizer->Add(contents, 1, wxEXPAND | wxALL, BORDER);

    auto* warning = new wxStaticText(panel, wxID_ANY,
                                     "Some games depend on separate resource files. If you are unsure, keeping all "
                                     "files is the safest choice.");
    warning->Wrap(WRAP_WIDTH);
    platform::set_accessible_name(warning, "ZIP resource warning");
    sizer->Add(warning, 0, wxEXPAND | wxALL, BORDER);

    auto* question = new wxStaticText(panel, wxID_ANY, "What would you like to keep?");
    platform::set_accessible_name(question, "ZIP package action");
    sizer->Add(question, 0, wxLEFT | wxRIGHT | wxTOP, BORDER);

    keep_all_button = new wxButton(panel, wxID_ANY, "Keep all files and open the selected game");
    platform::set_accessible_name(keep_all_button, "Keep all files and open selected game");
    sizer->Add(keep_all_button, 0, wxEXPAND | wxALL, BORDER);
    // The keep buttons have no stock identifier, so the dialog does not close on them by itself;
    // _choose has to end it.
    keep_all_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _choose(KEEP_ALL); });

    keep_resources_button = new wxButton(panel, wxID_ANY, "Keep the game and likely game resources");
    platform::set_accessible_name(keep_resources_button, "Keep selected game and likely game resources");
    sizer->Add(keep_resources_button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, BORDER);
    keep_resources_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _choose(KEEP_RESOURCES); });

    keep_game_button = new wxButton(panel, wxID_ANY, "Keep only the selected game");
    platform::set_accessible_name(keep_game_button, "Keep only selected playable game");
    sizer->Add(keep_game_button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, BORDER);
    keep_game_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _choose(KEEP_GAME_ONLY); });

    // The stock identifier gives Escape and the close box the same meaning.
    auto* cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
    platform::set_accessible_name(cancel, "Cancel ZIP package");
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, BORDER);

    panel->SetSizer(sizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // SetSizer rather than SetSizerAndFit keeps the size given to the base constructor instead of
    // shrinking the window around its contents.
    SetSizer(outer);
    Layout();

    // Enter thus starts out on the choice that discards nothing.
    keep_all_button->SetDefault();
    keep_all_button->SetFocus();
    // Queued to run again from the event loop, because showing a dialog can move the focus after
    // the constructor has set it.
    CallAfter([this] { keep_all_button->SetFocus(); });
}

// Answers KEEP_ALL as long as no button has been chosen, so it gives the same after a cancel as
// after the first button. Only the result of the modal loop tells the two apart, and it has to be
// checked first.
std::string ZipContentsDialog::retention_mode() const { return _retention.value_or(KEEP_ALL); }

void ZipContentsDialog::_choose(const char* retention) {
    // Recorded before the loop ends, so the mode is in place when ShowModal returns to the caller.
    _retention = retention;
    EndModal(wxID_OK);
}

}  // namespace quill
