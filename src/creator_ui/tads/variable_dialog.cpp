/*
 * Shows a variable's name and starting value as a form and reads them back through
 * variable_values; finish gets values() as a check whose result is dropped, so an entry is refused
 * by its exception alone.
 */
#include "creator_ui/tads/variable_dialog.h"

#include <wx/checkbox.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsVariableDialog::TadsVariableDialog(wxWindow* parent, const std::string& name_value, bool initial_value)
    : wxDialog(parent, wxID_ANY, "Boolean variable") {
    DialogFrame frame(this, "TADS boolean variable");
    name = frame.text_field("Variable name", name_value);
    initial = frame.check_box("Starts true", initial_value);
    frame.finish(name, [this] { values(); });
}

TadsVariable TadsVariableDialog::values() const {
    return variable_values(utf8_text(name->GetValue()), initial->GetValue());
}

}  // namespace quill::creator_ui::tads
