#pragma once
// The native message box as a screen reader first meets it. The toolkit
// makes the native box only as the box is shown, and names it by its kind
// ("Error", "Information"); a name given afterwards comes too late for a
// screen reader that reads the box as it appears. GUI thread only.
#include <memory>
#include <string>

class wxMessageDialog;

namespace quill::platform {

// While it lives, the box takes `name` as its accessible name the moment its
// native window is made, before it is shown.
class MessageBoxNaming {
public:
    MessageBoxNaming(wxMessageDialog& box, std::string name);
    MessageBoxNaming(const MessageBoxNaming&) = delete;
    MessageBoxNaming& operator=(const MessageBoxNaming&) = delete;
    ~MessageBoxNaming();

    struct Hook;

private:
    std::unique_ptr<Hook> _hook;
};

// The accessible name of the box's native window; empty before it has one.
std::string message_box_accessible_name(wxMessageDialog& box);

}  // namespace quill::platform
