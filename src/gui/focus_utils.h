#pragma once
// Placing the keyboard focus only where the toolkit can take it: giving focus
// to a hidden, disabled, dying or not yet realised control is an error on
// some systems and at best lost on others. Everything here runs on the GUI
// thread.

#include <chrono>
#include <functional>

class wxWindow;

namespace quill::gui {

// Focuses control now when that is safe and says whether it did: false for
// no control, one being deleted, disabled, not shown on screen or without a
// native window yet, and false when the toolkit asserts while focusing. Other
// errors reach the caller. Whether the focus really arrived is not checked.
// A control that may be destroyed before the call must be held through a
// wxWeakRef by the caller, which then passes its get().
bool focus_now(wxWindow* control);

// Arranges one call of work for later and returns at once: after delay
// milliseconds on a one-shot timer when delay is positive, else once the
// current event has been handled. The work is dropped when owner has been
// destroyed, is being destroyed or waits to be, by then; what it throws and
// the toolkit's assertions while it runs end it silently, as a deferred call
// has no caller to report to.
void call_later(wxWindow* owner, int delay, std::function<void()> work);

// Arranges one focus_now(control) for later and returns at once: after delay
// milliseconds on a one-shot timer when delay is positive, else once the
// current event has been handled. A control destroyed meanwhile is left alone.
void safe_focus(wxWindow* control, int delay = 0);

// Tab and Ctrl+Tab in control move the focus on to the next control, and
// with Shift back to the one before, going round the window. A native list
// inside a static box otherwise keeps Tab to itself: the focus, once there,
// could not leave by the keyboard.
void tab_moves_on(wxWindow* control);

// Arranges safe_focus(control, 1) for the first show event of window; a first
// event that reports hiding uses up the arrangement without focusing.
void focus_when_shown(wxWindow* window, wxWindow* control);

// The focus on `meanwhile` while the list's window is shown and becomes
// active, and on `list` once it is active (or after two seconds, should the
// window never be told so). A native list that takes the focus as its window
// shows tells the screen reader of its cursor row before the window is
// active; a screen reader that reads the row first never says the window's
// title and role. For a window not shown yet; meanwhile is one of its
// buttons.
void focus_list_once_active(wxWindow* list, wxWindow* meanwhile);

// From now on a program run to its end on this thread (a build) keeps the
// toolkit's own events going while it runs (the screen reader's questions
// over the accessibility bus among them): the windows are drawn and the
// screen reader answered, however long it takes to ask. A screen reader
// asks the program about what it reads and hears nothing from a program
// that does not answer. Input and queued calls wait for the program's end,
// and a window that is to close meanwhile stays open. For the GUI thread,
// once, before the first window.
void keep_answering_while_programs_run();

// Runs the toolkit's own events as a program run does under
// keep_answering_while_programs_run (input and queued calls wait, a window's
// close is refused), each within a millisecond of its coming, until done()
// says so or at_most has passed; says whether done() did. For work about to
// hold the GUI thread that must first let the window manager and the screen
// reader have their turn: a screen reader waits for each answer before it
// asks the next question.
bool answer_until(const std::function<bool()>& done, std::chrono::milliseconds at_most);

}  // namespace quill::gui
