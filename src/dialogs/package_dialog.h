#pragma once
// Choose how much of a downloaded catalogue ZIP package to keep.
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "dialogs/package_contents.h"
#include "services/catalog_package.h"

namespace quill {

class ZipContentsDialog : public wxDialog {
public:
    static constexpr const char* KEEP_ALL = quill::KEEP_ALL;
    static constexpr const char* KEEP_RESOURCES = quill::KEEP_RESOURCES;
    static constexpr const char* KEEP_GAME_ONLY = quill::KEEP_GAME_ONLY;

    // selected_game: the archive name of the member that will be opened;
    // members: the whole archive in its order. Does not show the dialog.
    ZipContentsDialog(wxWindow* parent, const std::string& selected_game, const std::vector<PackageMember>& members);

    // The choice of the keep button that ended the dialog; KEEP_ALL before that.
    std::string retention_mode() const;

    wxTextCtrl* contents = nullptr;
    wxButton* keep_all_button = nullptr;
    wxButton* keep_resources_button = nullptr;
    wxButton* keep_game_button = nullptr;

private:
    void _choose(const char* retention);

    std::optional<std::string> _retention;
};

}  // namespace quill
