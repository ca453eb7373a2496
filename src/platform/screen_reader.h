#pragma once
// What a running screen reader is told without moving the focus, and whether
// one runs. A label whose text changes is read by no screen reader unless it
// has the focus; Debian 12's Orca speaks neither a status bar's change nor
// the toolkit's announcement signal, but it does speak an object of the
// notification role at the moment it becomes showing.
#include <memory>
#include <string>

class wxWindow;

namespace quill::platform {

// Whether a screen reader runs: the desktop says one is on (the
// accessibility bus's ScreenReaderEnabled), or a known screen reader
// (Orca) is connected to the accessibility bus, as one started by hand is
// without the desktop's flag. False where the bus cannot be reached.
bool screen_reader_running();

// A notification object inside a window, which a screen reader speaks each
// time it is given a text, the same text again included: a label of its
// own, hidden, given the text and shown again. The screen reader reads the
// label's text some time after it was shown, so a text that came soon after
// would be read in place of the one before, twice: each text goes to the
// next of a few labels, and only the latest shows. They take no place in the
// window's layout and draw nothing, so the window shows no second copy of
// its own status text. The labels belong to `parent`, which may destroy
// them first; `show` then does nothing. They are made on the next turn of
// the event loop, or by the first `show` if it comes sooner, so that a
// window shows without waiting for them.
class ScreenReaderNotice {
public:
    explicit ScreenReaderNotice(wxWindow* parent);
    ScreenReaderNotice(const ScreenReaderNotice&) = delete;
    ScreenReaderNotice& operator=(const ScreenReaderNotice&) = delete;
    ~ScreenReaderNotice();

    // Shows `text` as the notification; the empty text hides it and says nothing.
    void show(const std::string& text);

private:
    struct Labels;
    std::shared_ptr<Labels> _labels;
};

}  // namespace quill::platform
