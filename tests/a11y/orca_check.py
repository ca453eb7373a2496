#!/usr/bin/python3
"""What Debian's screen reader, Orca, says of the real program.

Orca runs under the display, window manager, D-Bus session and accessibility
bus the program runs under (see scripts/gui-session), started before the
program with `orca --replace`. It speaks through speech-dispatcher's client
library, and SPEECHD_ADDRESS points it at the speech check's stand-in server
(tests/tools/speech_server.py), so every word it says is recorded. A desktop
that starts its screen reader also turns the accessibility bus's
ScreenReaderEnabled on, by which the program knows that one runs; the harness
does the same and restores the setting afterwards. The program speaks to a
stand-in server of its own, so a scenario can tell which of the two said what.

A scenario is given the program's session (check_names.Session: keys, typing,
the accessible tree), the running Orca and the list of failures. It takes a
mark, presses keys, and waits for phrases Orca said since the mark.

One Orca per user runs at a time (`orca --replace` ends any other of the same
user), so the scenarios run one after another, each with an Orca of its own,
and whoever runs this holds /tmp/quill-orca.lock, as scripts/gui-session does.

QUILL_ORCA_VERBOSE=1 prints all Orca said in each scenario; QUILL_ORCA_DEBUG=FILE
has Orca write its own account of the events it took to FILE.

usage: orca_check.py [--only WORD | --scenario NAME | --list] PATH-TO-PROGRAM
"""
import html
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

import check_names as a11y
from speech_check import HALL, OPENING, SpeechServer, run_with_speech

# Orca says this once its speech is up and it listens to the desktop.
ORCA_READY = "Screen reader on."
ORCA_START_TIMEOUT = 60.0
# Orca speaks a moment after the event; a slow, sanitized program and a
# busy machine make that moment longer.
SAID_TIMEOUT = 20.0
# How long a result must go on uncut to count as heard: Orca reads a short
# sentence in about that time.
WHOLE_SECONDS = 2.0


def _status_property(method, *arguments):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    signature = "(ss)" if method == "Get" else "(ssv)"
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", method,
                          GLib.Variant(signature, ("org.a11y.Status", "ScreenReaderEnabled", *arguments)),
                          None, Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0] if method == "Get" else None


def screen_reader_enabled():
    return bool(_status_property("Get"))


def set_screen_reader_enabled(enabled):
    _status_property("Set", GLib.Variant("b", enabled))


def plain_speech(text):
    """What a listener hears of one text Orca sent: its speech markup and index marks taken out."""
    return " ".join(html.unescape(re.sub(r"<[^>]*>", "", text)).split())


class Orca:
    """One running Orca and what it has said."""

    def __init__(self, desktop_flag=True):
        self.server = SpeechServer()
        self.home = tempfile.mkdtemp(prefix="quill-orca-")
        self._screen_reader_before = screen_reader_enabled()
        set_screen_reader_enabled(desktop_flag)
        env = dict(os.environ)
        # A home of its own: Orca's default settings, nothing of the user's.
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   SPEECHD_ADDRESS="unix_socket:" + self.server.socket)
        self.log = os.path.join(self.home, "orca-output.txt")
        self._log_file = open(self.log, "w")
        started = time.time()
        command = ["orca", "--replace"]
        # Orca's own account of every event it took and what it made of it.
        if os.environ.get("QUILL_ORCA_DEBUG"):
            command.append("--debug-file=" + os.path.abspath(os.environ["QUILL_ORCA_DEBUG"]))
        self.proc = subprocess.Popen(command, env=env, stdout=self._log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        if not a11y.wait_for(lambda: self.proc.poll() is not None or self.heard_since(0, ORCA_READY),
                             ORCA_START_TIMEOUT) or self.proc.poll() is not None:
            said = self.said_since(0)
            self.close()
            raise RuntimeError(f"Orca did not start (it said {said!r})")
        if not desktop_flag:
            # As a screen reader started by hand leaves it, whatever Orca did of it.
            set_screen_reader_enabled(False)
        self.start_seconds = time.time() - started

    def mark(self):
        """Where what Orca says from now on begins."""
        return len(self.server.spoken())

    def said_since(self, mark):
        """Each text Orca said since `mark`, as a listener hears it."""
        return [plain_speech(text) for text in self.server.spoken()[mark:]]

    def record_mark(self):
        """Where what Orca sends its speech server from now on begins: its characters as well as its texts."""
        return len(self.server.heard())

    def characters_since(self, record_mark):
        """Each character Orca said as one (the speech protocol's CHAR: a letter the caret moved to) since
        `record_mark`."""
        return [e["line"].split(" ", 1)[1] for e in self.server.heard()[record_mark:]
                if e["event"] == "command" and e["line"].upper().startswith("CHAR ")]

    def heard_since(self, mark, phrase):
        return any(phrase in text for text in self.said_since(mark))

    def press(self, session, *keys):
        """Presses keys in the program and returns the mark from before them."""
        mark = self.mark()
        session.keys(*keys)
        return mark

    def wait_for(self, phrase, mark, timeout=SAID_TIMEOUT):
        return a11y.wait_for(lambda: self.heard_since(mark, phrase), timeout)

    def expect(self, phrases, mark, label, failures, timeout=SAID_TIMEOUT, whole=False):
        """Orca says each of `phrases` (a text or a list), in that order, since `mark`. With `whole`,
        it then does not cut the last one off for a while, as it does when it turns to read the
        focus: a listener hears it to its end unless a key is pressed."""
        phrases = [phrases] if isinstance(phrases, str) else list(phrases)

        def last_found():
            said = self.said_since(mark)
            at = -1
            for phrase in phrases:
                at = next((i for i in range(at + 1, len(said)) if phrase in said[i]), None)
                if at is None:
                    return None
            return mark + at + 1

        named = " ... ".join(repr(p) for p in phrases)
        found = a11y.wait_for(last_found, timeout)
        if not found:
            failures.append(f"{label}: Orca did not say {named}; it said:\n{self.describe(mark)}")
            return False
        if whole:
            time.sleep(WHOLE_SECONDS)
            spoken = 0
            for kind, _ in self.server.events():
                spoken += kind == "speak"
                if kind == "cancel" and spoken >= found:
                    failures.append(f"{label}: Orca said {named} but cut it off at once; it said:\n"
                                    f"{self.describe(mark)}")
                    return False
        print(f"ok: {label}: Orca says {named}{' to its end' if whole else ''}")
        return True

    def describe(self, mark):
        """What Orca said since `mark`, with each time it cut its own speech off."""
        lines = []
        spoken = 0
        for kind, text in self.server.events():
            if kind == "speak":
                spoken += 1
                if spoken > mark:
                    lines.append(f"  {plain_speech(text)!r}")
            elif spoken >= mark and spoken:
                lines.append("  (cut off)")
        return "\n".join(lines) or "  nothing"

    def close(self):
        if self.proc.poll() is None:
            # Orca ends on SIGTERM, restoring what it changed of the keyboard.
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._log_file.close()
        try:
            set_screen_reader_enabled(self._screen_reader_before)
        except GLib.Error:
            pass
        self.server.close()
        shutil.rmtree(self.home, ignore_errors=True)


def scenario_creator_result(session, orca, failures):
    """The player's home screen, the creator opened from it, a new Inform project, the explorer's item menu,
    Story Health and Add Room by keys: Orca says each window and the focused control, and the result of the
    command."""
    label = "Orca: home screen"
    frame = a11y.main_frame(session, failures)
    if frame is None:
        return
    orca.expect([a11y.TITLE, "Z-machine games push button"], 0, label, failures)
    if not a11y.expect_focus(frame, "Z-machine games", label, failures):
        return
    label = "Orca: creator"
    mark = orca.press(session, *(["Tab"] * a11y.HOME_BUTTONS.index("Create a game")), "Return")
    creator = a11y.dialog(session, "Create interactive fiction", label, failures)
    if creator is None:
        return
    orca.expect(["Create interactive fiction", "New parser or gamebook project push button"], mark, label,
                failures)
    label = "Orca: new Inform project"
    mark = orca.press(session, "Return")
    dialog = a11y.dialog(session, "Create a new interactive fiction project", label, failures)
    if dialog is None:
        return
    orca.expect("Create a new interactive fiction project", mark, label, failures)
    if not type_into_field(session, dialog, "Lighthouse", label, failures):
        return
    # Each field is read by its own label, never by the one before it.
    mark = orca.press(session, "Tab")
    orca.expect("Author name, optional text", mark, f"{label}: Tab to the author", failures)
    expect_not_said(orca, mark, "Project name", f"{label}: Tab to the author", failures)
    mark = orca.press(session, "shift+Tab")
    orca.expect("Project name text", mark, f"{label}: back to the name", failures)
    label = "Orca: story wizard"
    mark = orca.press(session, "Return")
    if a11y.dialog(session, "Story wizard", label, failures) is None:
        return
    # Heard by its title and its first field's name, not by its page tab alone.
    orca.expect(["Story wizard", "Story title text"], mark, label, failures)
    if not a11y.escape_story_wizard(session, label, failures):
        return
    window = a11y.dialog(session, "Lighthouse - Interactive fiction creator", label, failures)
    if window is None or not a11y.expect_focus(window, "Project explorer", label, failures):
        return
    label = "Orca: the explorer's item menu"
    mark = orca.press(session, "Down")
    if not orca.expect("Starting Room", mark, f"{label}: the room", failures):
        return
    # Named for the row it acts on, its first item heard at once.
    mark = orca.press(session, "shift+F10")
    orca.expect(["Starting Room menu", "Edit details"], mark, label, failures)
    session.keys("Escape")
    if not a11y.expect_focus(window, "Project explorer", f"{label}: after Escape", failures):
        return
    label = "Orca: world map"
    mark = orca.press(session, "ctrl+m")
    if a11y.dialog(session, "World map", label, failures) is None:
        return
    # Its title and role, then the list the focus is in, by name and role.
    orca.expect(["World map frame", "Room connections", "table"], mark, label, failures)
    session.keys("Escape")
    if not session.gone("World map") or not a11y.expect_focus(window, "Project explorer", label, failures):
        return
    label = "Orca: Story Health"
    mark = orca.press(session, "ctrl+F8")
    if a11y.dialog(session, "Story Health", label, failures) is None:
        return
    # Its title and role, then its first finding whole, not its severity alone.
    orca.expect(["Story Health frame", "Notice", "No Inform test command was discovered."], mark, label, failures,
                whole=True)
    session.keys("Escape")
    if not session.gone("Story Health") or not a11y.expect_focus(window, "Project explorer", label, failures):
        return
    label = "Orca: Add Room in the Inform creator"
    mark = add_and_hear(session, orca, "ctrl+shift+r", "Add a room", "Kitchen", "Added room", label, failures)
    if mark is None:
        return
    # The explorer the focus comes back to is never read as disabled.
    expect_not_said(orca, mark, "grayed", f"{label}: back in the explorer", failures)


def home_screen(session, orca, failures):
    """The player's main frame once Orca has said its title and the focused first button, or None."""
    frame = a11y.main_frame(session, failures)
    if frame is not None:
        orca.expect([a11y.TITLE, "Z-machine games push button"], 0, "Orca: home screen", failures)
    return frame


def new_inform_project(session, orca, label, failures):
    """A new Inform project, "Lighthouse", made by keys from the player's home screen once Orca has read it, and
    a moment for Orca to read its window; its window, or None."""
    if home_screen(session, orca, failures) is None:
        return None
    window = a11y.open_creator_project(session, label, failures, "Lighthouse")
    if window is not None:
        time.sleep(WHOLE_SECONDS)
    return window


def scenario_tads_result(session, orca, failures):
    """A new TADS project from the player by keys, Add > Room..., a name and OK: Orca says the result."""
    label = "Orca: Add Room in the TADS creator"
    window = a11y.open_tads_window(session, label, failures, "Harbour")
    if window is None:
        return
    if not a11y.tads_menu_entry(session, ["alt+a"], "Room...", label, failures):
        return
    room = a11y.dialog(session, "TADS room", label, failures)
    if room is None or not type_into_field(session, room, "Dock", label, failures):
        return
    # Enter in the name presses OK, as in every dialog.
    mark = orca.press(session, "Return")
    if orca.expect("Added room: Dock.", mark, label, failures, whole=True):
        # The result alone: the project's counts are read only on request, not on opening either.
        expect_said_once(orca, mark, "Added room: Dock.", label, failures)
        expect_not_said(orca, 0, "room(s)", label, failures)
    if not session.gone("Room"):
        failures.append(f"{label}: Enter did not close the room dialog")
    # The explorer's rows are heard by their text.
    mark = orca.press(session, "Home")
    orca.expect("Rooms", mark, f"{label}: the explorer's first row", failures)
    expect_not_spoken_by_the_program(session, "Added room", label, failures)


def scenario_gamebook_result(session, orca, failures):
    """A new gamebook by keys: the passage list heard with its help, a passage added and its result heard."""
    label = "Orca: gamebook window"
    window = a11y.open_new_gamebook(session, label, failures, "Moor")
    if window is None:
        return
    # A help text is never heard by an internal name.
    expect_not_said(orca, 0, "instructions", label, failures)
    # Each group heard by its name once.
    expect_said_once(orca, 0, "Story type panel", label, failures)
    label = "Orca: Add passage in the gamebook creator"
    mark = add_and_hear(session, orca, "ctrl+shift+p", "Passage details", "Cave", "Added passage", label, failures)
    if mark is not None:
        # Back from the dialog: the row and the result, not the help again.
        expect_not_said(orca, mark, "Applications or Shift+F10", f"{label}: back in the window", failures)


def type_into_field(session, window, text, label, failures):
    """Types `text` once a field of `window` has the focus: on a loaded machine a dialog is on the
    screen a while before its first field takes the focus, and keys typed then go elsewhere."""
    def field_focused():
        obj = a11y.focused(window)
        return obj is not None and obj.getRoleName() == "text"

    if not a11y.wait_for(field_focused, SAID_TIMEOUT):
        failures.append(f"{label}: no field of {window.name!r} took the focus")
        return False
    session.type(text)
    return True


def add_and_hear(session, orca, key, title, name, result, label, failures):
    """The key opens the dialog `title`, `name` is typed and Enter presses OK: Orca says
    "`result`: `name`." to its end, the program's own speech does not, and the dialog is gone.
    The mark from before Enter, or None where the dialog did not open."""
    session.keys(key)
    window = a11y.dialog(session, title, label, failures)
    if window is None or not type_into_field(session, window, name, label, failures):
        return None
    mark = orca.press(session, "Return")
    orca.expect(f"{result}: {name}.", mark, label, failures, whole=True)
    if not session.gone(title):
        failures.append(f"{label}: Enter did not close {title!r}")
    expect_not_spoken_by_the_program(session, result, label, failures)
    return mark


def scenario_player_speech(session, orca, failures):
    """The player: the settings' repeat count heard by its name; in a game, each reply heard once, through the
    screen reader alone."""
    label = "Orca: settings"
    frame = home_screen(session, orca, failures)
    if frame is None:
        return
    opened = orca.mark()
    a11y.press_home_button(session, "Settings")
    if a11y.dialog(session, "Settings", label, failures) is None:
        return
    orca.press(session, "Tab", "Tab", "Tab", "Tab")
    expect_not_said(orca, opened, "panel panel", f"{label}: the panel's name", failures)
    session.keys("Escape")
    if not session.gone("Settings"):
        failures.append(f"{label}: Escape did not close the settings")
        return
    session.keys(*(["shift+Tab"] * a11y.HOME_BUTTONS.index("Settings")))
    label = "Orca: a game"
    if not a11y.open_first_recent_game(session, frame, label, failures):
        return
    orca.expect(OPENING, 0, f"{label}: the opening", failures, timeout=40)
    mark = orca.press(session, *list("look"), "Return")
    if orca.expect(HALL, mark, f"{label}: the reply to 'look'", failures, timeout=40):
        time.sleep(WHOLE_SECONDS)
        heard = [text for text in orca.said_since(mark) if HALL in text]
        if len(heard) != 1:
            failures.append(f"{label}: the reply was heard {len(heard)} times:\n{orca.describe(mark)}")
        else:
            print(f"ok: {label}: the reply is heard once")
    expect_not_spoken_by_the_program(session, HALL, label, failures)
    expect_not_spoken_by_the_program(session, OPENING, label, failures)


def explorer_cursor_row(window):
    """The text of the TADS explorer's focused row over AT-SPI (its selected one where no cell says it is
    focused), or None."""
    tree = a11y.find(window, "TADS project explorer", "tree table")
    if tree is None:
        return None
    selected = None
    for obj, _ in a11y.walk(tree):
        try:
            if obj.getRoleName() != "table cell":
                continue
            state = obj.getState()
            text = a11y.text_of(obj) or obj.name
            if state.contains(a11y.pyatspi.STATE_FOCUSED):
                return text
            if selected is None and state.contains(a11y.pyatspi.STATE_SELECTED):
                selected = text
        except Exception:
            continue
    return selected


def scenario_tads_rename(session, orca, failures):
    """A room renamed by keys (Ctrl+R, the new name, Enter): back in the explorer, its row is heard by the new
    name and never by the old one, the result is heard to its end, and the focused row reads the new name
    over AT-SPI."""
    label = "Orca: TADS rename"
    window = open_tads_and_hear(session, orca, failures, label)
    if window is None:
        return
    time.sleep(WHOLE_SECONDS)
    if not a11y.tads_explorer_row(session, window, "Starting Room", label, failures):
        return
    session.keys("ctrl+r")
    box = a11y.dialog(session, "Rename", label, failures)
    if box is None or not type_into_field(session, box, "Quay", label, failures):
        return
    mark = orca.press(session, "Return")
    if not session.gone("Rename"):
        failures.append(f"{label}: Enter did not close the rename prompt")
        return
    orca.expect("Quay [start]", mark, f"{label}: the row", failures)
    orca.expect("Renamed Starting Room to Quay.", mark, f"{label}: the result", failures, whole=True)
    expect_not_said(orca, mark, "Starting Room [start]", f"{label}: the row", failures)
    a11y.expect_focus(window, "TADS project explorer", label, failures)
    row = a11y.wait_for(lambda: explorer_cursor_row(window) == "Quay [start]", 5.0)
    if not row:
        failures.append(f"{label}: the explorer's focused row reads {explorer_cursor_row(window)!r} over AT-SPI")
    else:
        print(f"ok: {label}: the focused row reads 'Quay [start]' over AT-SPI")


def scenario_tads_panes_and_menu(session, orca, failures):
    """The TADS window: Shift+Tab twice from the explorer goes round the source and back, every stop heard by
    its name, the source by its first line on the first visit; the explorer's menu by Shift+F10 heard named for
    its row, with its first item."""
    label = "Orca: TADS window"
    if open_tads_and_hear(session, orca, failures, label) is None:
        return
    # Once the opening's result has been read: a key cuts it off.
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "shift+Tab")
    # Its name, then the generated source's first line, never a stand-in for it.
    orca.expect(["Generated TADS source read only text", "charset"], mark, f"{label}: Shift+Tab", failures)
    expect_not_said(orca, mark, "shown here when this view has the focus", f"{label}: Shift+Tab", failures)
    mark2 = orca.press(session, "shift+Tab")
    orca.expect("Starting Room", mark2, f"{label}: Shift+Tab again", failures)
    bare = [text for text in orca.said_since(mark) if text.strip(". ") == "text"]
    if bare:
        failures.append(f"{label}: a field was heard without a name:\n{orca.describe(mark)}")
    else:
        print(f"ok: {label}: no field heard without a name")
    mark = orca.press(session, "shift+F10")
    orca.expect(["Starting Room [start] menu", "Add room"], mark, f"{label}: the explorer's menu", failures)
    session.keys("Escape")


def expect_not_said(orca, mark, phrase, label, failures):
    said = [text for text in orca.said_since(mark) if phrase in text]
    if said:
        failures.append(f"{label}: Orca said {said!r}")
    else:
        print(f"ok: {label}: Orca did not say {phrase!r}")


def expect_not_spoken_by_the_program(session, phrase, label, failures):
    """Where a screen reader runs, it alone speaks a result: the program's own speech does not."""
    spoken = [text for text in session.own_speech.spoken() if phrase in text]
    if spoken:
        failures.append(f"{label}: the program's own speech said it too: {spoken!r}")
    else:
        print(f"ok: {label}: the program's own speech did not say it again")


def scenario_combo_lists(session, orca, failures):
    """The TADS connection dialog's choices by keys: each heard with its value; an open list read item by item,
    its choice heard as it closes; Tab leaves an open list with the entry it was on; Return in a closed choice
    presses OK."""
    label = "Orca: connection dialog"
    window = a11y.dialog(session, "Connect TADS rooms", label, failures)
    if window is None:
        return
    orca.expect(["Connect TADS rooms", "From room combo box", "Kitchen"], 0, f"{label}: arrival", failures)
    mark = orca.press(session, "Tab")
    orca.expect(["Direction combo box", "Down"], mark, f"{label}: Tab to the direction", failures)
    mark = orca.press(session, "Tab")
    orca.expect(["To room combo box", "Cellar"], mark, f"{label}: Tab to the destination", failures)
    mark = orca.press(session, "shift+Tab", "shift+Tab")
    orca.expect(["From room combo box", "Kitchen"], mark, f"{label}: back to the start", failures)
    label = "Orca: an open list"
    mark = orca.press(session, "alt+Down", "Up")
    orca.expect("Hall", mark, f"{label}: an entry moved to", failures)
    mark = orca.press(session, "Tab")
    orca.expect(["Direction combo box", "Down"], mark, f"{label}: Tab leaves the list", failures)
    mark = orca.press(session, "shift+Tab")
    orca.expect(["From room combo box", "Hall"], mark, f"{label}: Tab took the entry", failures)
    mark = orca.press(session, "alt+Down", "Down")
    orca.expect("Kitchen", mark, f"{label}: Down", failures)
    mark = orca.press(session, "Return")
    orca.expect(["From room combo box", "Kitchen"], mark, f"{label}: the choice as the list closes", failures)
    a11y.host_answer(session, ["Return"], "OK", f"{label}: Return in the closed choice", failures)


def expect_said_once(orca, mark, phrase, label, failures):
    said = [text for text in orca.said_since(mark) if phrase in text]
    if len(said) != 1:
        failures.append(f"{label}: Orca said {phrase!r} {len(said)} times:\n{orca.describe(mark)}")
    else:
        print(f"ok: {label}: Orca says {phrase!r} once")


def hear_editable_combo_once(session, orca, failures, label, title, first, tabs, heard, name, past):
    """In the dialog `title`, arrived at on the text `first`: `tabs` Tabs reach an editable combo box, heard as
    `heard` and its `name` once, its role never without its name; one more Tab goes on to what is heard as `past`,
    not to the combo box again."""
    window = a11y.dialog(session, title, label, failures)
    if window is None:
        return
    orca.expect([title, f"{first} text"], 0, f"{label}: arrival", failures)
    mark = orca.press(session, *(["Tab"] * tabs))
    if orca.expect(heard, mark, f"{label}: Tab to the combo box", failures):
        time.sleep(WHOLE_SECONDS)
        expect_said_once(orca, mark, name, f"{label}: the combo box", failures)
        bare = [text for text in orca.said_since(mark) if "editable combo box" in text and name not in text]
        if bare:
            failures.append(f"{label}: the combo box's role heard without its name: {bare!r}")
        else:
            print(f"ok: {label}: the combo box's role is heard with its name alone")
    mark = orca.press(session, "Tab")
    orca.expect(past, mark, f"{label}: Tab past the combo box", failures)
    expect_not_said(orca, mark, name, f"{label}: Tab past the combo box", failures)


def scenario_editable_combo(session, orca, failures):
    """The room wizard's editable combo box, heard once by its name and role and never first as a bare role, and
    left by one Tab; a letter typed into it echoed and taken; a room chosen from its list heard as the list closes;
    its text read back character by character and with the combo box when the focus comes back to it."""
    label = "Orca: room wizard"
    name = "Connected room, optional"
    heard = f"{name} editable combo box"
    hear_editable_combo_once(session, orca, failures, label, "Add a room", "Room name", 3, heard, name,
                             "push button")
    window = a11y.dialog(session, "Add a room", label, failures)
    field = a11y.field_named(window, name) if window is not None else None
    if field is None:
        failures.append(f"{label}: no field in a combo box named {name!r}")
        return
    mark = orca.press(session, "shift+Tab")
    if orca.expect(heard, mark, f"{label}: back on the combo box", failures):
        time.sleep(WHOLE_SECONDS)
        expect_said_once(orca, mark, name, f"{label}: back on the combo box", failures)
    mark, record = orca.mark(), orca.record_mark()
    session.type("h")
    if a11y.wait_for(lambda: "h" in orca.said_since(mark) + orca.characters_since(record), SAID_TIMEOUT):
        print(f"ok: {label}: a letter typed is echoed")
    else:
        failures.append(f"{label}: the letter typed was not echoed; Orca said:\n{orca.describe(mark)}")
    if a11y.wait_for(lambda: a11y.text_of(field) == "h", 5.0):
        print(f"ok: {label}: the field took the letter")
    else:
        failures.append(f"{label}: typing 'h' left {a11y.text_of(field)!r} in the field")
    mark = orca.press(session, "alt+Down")
    orca.expect("Kitchen", mark, f"{label}: the list opened", failures)
    mark = orca.press(session, "Down")
    orca.expect("Hall", mark, f"{label}: Down in the list", failures)
    mark = orca.press(session, "Return")
    if orca.expect([heard, "Hall"], mark, f"{label}: the room chosen", failures):
        time.sleep(WHOLE_SECONDS)
        expect_said_once(orca, mark, name, f"{label}: the room chosen", failures)
    record = orca.record_mark()
    session.keys("Home", "Right")
    if a11y.wait_for(lambda: "a" in orca.characters_since(record), SAID_TIMEOUT):
        print(f"ok: {label}: Right reads the letter it moves to")
    else:
        failures.append(f"{label}: Home and Right in 'Hall' were read as {orca.characters_since(record)!r}; "
                        f"Orca said:\n{orca.describe(mark)}")
    mark = orca.press(session, "Tab", "shift+Tab")
    if orca.expect(["push button", heard, "Hall"], mark, f"{label}: Tab and back", failures):
        time.sleep(WHOLE_SECONDS)
        expect_said_once(orca, mark, name, f"{label}: Tab and back", failures)


def scenario_object_location(session, orca, failures):
    """The object wizard's location heard once, by its visible label, never by the program's name for it."""
    label = "Orca: object wizard"
    hear_editable_combo_once(session, orca, failures, label, "Add an object", "Object name", 1,
                             "Starting location, or backdrop rooms separated by commas editable combo box",
                             "Starting location", "Object description text")
    expect_not_said(orca, 0, "Object location", label, failures)


def expect_typing_replaces(session, window, name, role, typed, label, failures):
    """Typing into the focused field `name`, which took the focus with its text, replaces the text."""
    field = a11y.find(window, name, role)
    if field is None:
        failures.append(f"{label}: no {role} named {name!r}")
        return
    session.type(typed)
    if a11y.wait_for(lambda: a11y.text_of(field) == typed, 5.0):
        print(f"ok: {label}: typing {typed!r} replaced the text")
    else:
        failures.append(f"{label}: typing {typed!r} left {a11y.text_of(field)!r}")


def scenario_filled_fields(session, orca, failures):
    """The settings' repeat count, a spin control holding 50, heard by its name and role; typing replaces it."""
    label = "Orca: settings"
    frame = home_screen(session, orca, failures)
    if frame is None:
        return
    a11y.press_home_button(session, "Settings")
    window = a11y.dialog(session, "Settings", label, failures)
    if window is None:
        return
    mark = orca.press(session, "Tab", "Tab", "Tab", "Tab")
    orca.expect("Maximum command multiplier 50 spin button", mark, f"{label}: the repeat count", failures)
    expect_typing_replaces(session, window, "Maximum command multiplier", "spin button", "25",
                           f"{label}: the repeat count", failures)
    session.keys("Escape")


def scenario_story_title(session, orca, failures):
    """The story wizard opens with its title and the filled title field's name and role; typing replaces the title."""
    label = "Orca: story wizard"
    window = a11y.dialog(session, "Story wizard", label, failures)
    if window is None:
        return
    orca.expect(["Story wizard", "Story title text"], 0, f"{label}: arrival", failures)
    mark = orca.press(session, "Tab")
    orca.expect("Author text", mark, f"{label}: Tab to the author", failures)
    mark = orca.press(session, "shift+Tab")
    orca.expect("Story title text", mark, f"{label}: back to the title", failures)
    expect_typing_replaces(session, window, "Story title", "text", "Dunes", f"{label}: the title", failures)


def tab_and_hear(session, orca, failures, label, title, first, control, heard):
    """In the dialog `title`, arrived at on `first`: Tab to the control named `control`, heard as `heard`. The
    mark from before the Tabs, or None."""
    if a11y.dialog(session, title, label, failures) is None:
        return None
    orca.expect([title, first], 0, f"{label}: arrival", failures)
    mark = orca.mark()
    if not a11y.tab_to(session, control, label, failures):
        return None
    orca.expect(heard, mark, label, failures)
    return mark


def scenario_own_labels(session, orca, failures):
    """The object wizard's check box after the radio group heard by its own text, never by the group's name."""
    label = "Orca: object wizard's check box"
    mark = tab_and_hear(session, orca, failures, label, "Add an object", "Object name text",
                        "The object can be carried", "The object can be carried check box")
    if mark is not None:
        expect_not_said(orca, mark, "Object type check box", label, failures)


def scenario_missing_destination(session, orca, failures):
    """A choice whose destination passage is gone: its destination list heard with the note that says so."""
    tab_and_hear(session, orca, failures, "Orca: choice with a missing destination", "Choice details", "Choice text",
                 "Single destination passage, " + MISSING_DESTINATION,
                 f"Single destination passage {MISSING_DESTINATION} combo box")


MISSING_DESTINATION = "The destination passage is missing. Choose a passage; until then it stays missing."


def open_recent_game(session, orca, failures, label, opening):
    """From the home screen, the first recent game opened by keys and its opening heard: the main frame, or
    None."""
    frame = home_screen(session, orca, failures)
    if frame is None:
        return None
    if not a11y.open_first_recent_game(session, frame, label, failures):
        return None
    if not orca.expect(opening, 0, f"{label}: the opening", failures, timeout=40):
        return None
    return frame


def scenario_player_returns(session, orca, failures):
    """In a game, the focus coming back from a menu and from a dialog reads the game screen and the focused
    field, never a reply again; quitting to the home screen reads no reply either."""
    label = "Orca: a game"
    if open_recent_game(session, orca, failures, label, OPENING) is None:
        return
    mark = orca.press(session, *list("look"), "Return")
    if not orca.expect(HALL, mark, f"{label}: the reply to 'look'", failures, timeout=40):
        return
    time.sleep(WHOLE_SECONDS)
    replies = (OPENING, HALL, "Score:")
    for keys, where in ((["alt+f"], "a menu"), (["ctrl+o"], "a dialog")):
        session.keys(*keys)
        if not a11y.wait_for(lambda: orca.mark() > mark, SAID_TIMEOUT):
            failures.append(f"{label}: Orca said nothing of {where}")
            return
        time.sleep(WHOLE_SECONDS)
        mark = orca.press(session, "Escape")
        if orca.expect(["Game screen panel", "Input. text"], mark,
                       f"{label}: Escape from {where}", failures):
            time.sleep(WHOLE_SECONDS)
            for reply in replies:
                expect_not_said(orca, mark, reply, f"{label}: Escape from {where}", failures)
    mark = orca.press(session, "ctrl+q")
    if a11y.dialog(session, "Quit game", label, failures) is None:
        return
    mark = orca.press(session, "Return")
    if orca.expect("Z-machine games push button", mark, f"{label}: quit to the home screen", failures):
        time.sleep(WHOLE_SECONDS)
        for reply in replies:
            expect_not_said(orca, mark, reply, f"{label}: quit to the home screen", failures)


def prepare_two_rooms_and_other_saves(session):
    """The two-room game first among the recent games, a save of the Glulx check game named as one of its own
    could be, and a file of the user's whose story cannot be told."""
    a11y.prepare_two_rooms(session)
    if session.skipped:
        return
    os.makedirs(session.save_directory, exist_ok=True)
    with open(os.path.join(a11y.FIXTURES, "glulx", "glk_checks.ulx"), "rb") as f:
        glulx_header = f.read(128)
    chunks = b"IFhd" + len(glulx_header).to_bytes(4, "big") + glulx_header + b"CMem" + (2).to_bytes(4, "big") + b"\0\0"
    with open(os.path.join(session.save_directory, "castle.sav"), "wb") as f:
        f.write(b"FORM" + (4 + len(chunks)).to_bytes(4, "big") + b"IFZS" + chunks)
    with open(os.path.join(session.save_directory, "kept.sav"), "wb") as f:
        f.write(b"an earlier save")


def scenario_restore_list(session, orca, failures):
    """In a Z-machine game: the restore list offers its own saves and not the Glulx game's of the same name;
    Shift+Tab from the list goes to its last button, not to its column header; saving under the Glulx game's
    name is asked about in words that say whose save it is."""
    label = "Orca: the restore list"
    frame = open_recent_game(session, orca, failures, label, OPENING)
    if frame is None:
        return
    time.sleep(WHOLE_SECONDS)
    title = "Please choose a save file."
    mark = orca.press(session, "ctrl+r")
    chooser = a11y.dialog(session, title, label, failures)
    if chooser is None:
        return
    orca.expect([title, "kept.sav"], mark, f"{label}: arrival", failures)
    if a11y.find(chooser, "castle.sav") is not None:
        failures.append(f"{label}: the Glulx game's save is offered")
    else:
        print(f"ok: {label}: the Glulx game's save is not offered")
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "shift+Tab")
    orca.expect("Cancel selection push button", mark, f"{label}: Shift+Tab from the list", failures)
    expect_not_said(orca, mark, "column header", f"{label}: Shift+Tab from the list", failures)
    mark = orca.press(session, "Tab")
    orca.expect(title, mark, f"{label}: Tab back to the list", failures)
    session.keys("Escape")
    if not session.gone(title):
        failures.append(f"{label}: Escape did not close the restore list")
        return
    label = "Orca: saving over another story's save"
    question = "What would you like to name your game?"
    session.keys("ctrl+s")
    if a11y.dialog(session, question, label, failures) is None:
        return
    time.sleep(WHOLE_SECONDS)
    session.type("castle")
    mark = orca.press(session, "Return")
    if a11y.dialog(session, "Confirm overwrite", label, failures) is None:
        return
    orca.expect("castle.sav already exists and holds a saved game of another story. Overwrite it?", mark, label,
                failures)
    session.keys("Escape")
    if not session.gone("Confirm overwrite"):
        failures.append(f"{label}: Escape did not close the question")


def open_tads_and_hear(session, orca, failures, label):
    """A new TADS project's window, opened by keys, once its opening result has been said: the window, or
    None."""
    window = a11y.open_tads_window(session, label, failures, "Harbour")
    if window is None:
        return None
    orca.wait_for("Opened TADS 3 parser project", 0)
    return window


def scenario_tads_screen_reader_by_hand(session, orca, failures):
    """With Orca started by hand, the desktop's screen-reader flag off: Orca alone says a result."""
    label = "Orca without the desktop's flag"
    if open_tads_and_hear(session, orca, failures, label) is None:
        return
    expect_not_spoken_by_the_program(session, "Opened TADS 3 parser project", label, failures)


def prepare_tads_compiler_to_choose(session):
    """The real TADS compiler, which the creator does not know of yet: it is chosen at the first build."""
    shared = a11y.shared_tool("tads3")
    if shared is None:
        session.skipped = a11y.shared_tool_missing("tads3")
        return
    session.t3make = os.path.join(shared, "bin", "t3make")


def scenario_tads_first_build(session, orca, failures):
    """A new TADS project's first build, the compiler chosen for it by keys: the results heard by their title."""
    label = "Orca: the first TADS build"
    if open_tads_and_hear(session, orca, failures, label) is None:
        return
    time.sleep(WHOLE_SECONDS)
    session.keys("F8")
    if a11y.dialog(session, "TADS compiler not found", label, failures) is None:
        return
    session.keys("alt+y")
    chooser = "Locate the TADS 3 compiler (t3make)"
    if a11y.dialog(session, chooser, label, failures) is None:
        return
    session.keys("ctrl+l")
    session.type(session.t3make)
    mark = orca.press(session, "Return")
    if a11y.dialog(session, "TADS build succeeded", label, failures) is None:
        return
    orca.expect("TADS build succeeded", mark, label, failures, timeout=60)
    session.keys("Escape")


def prepare_glulx_game(session):
    """The Glulx test game, first among the recent games."""
    engine = os.path.join(os.path.dirname(session.binary), "engines", "remglk-glulxe")
    if not os.path.exists(engine):
        session.skipped = f"{engine} is not built"
        return
    story = os.path.join(session.home, "glk_checks.ulx")
    shutil.copyfile(os.path.join(a11y.FIXTURES, "glulx", "glk_checks.ulx"), story)
    a11y.write_recent_games(session, story, "glulx")


def scenario_glulx_replies(session, orca, failures):
    """A Glulx game: its reply heard with nothing of the game being busy before it."""
    label = "Orca: a Glulx game"
    if open_recent_game(session, orca, failures, label, "Welcome to the checks.") is None:
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, *list("look"), "Return")
    if orca.expect("A bare hall.", mark, f"{label}: the reply to 'look'", failures, timeout=40, whole=True):
        expect_not_said(orca, mark, "busy", label, failures)


def scenario_format_screen(session, orca, failures):
    """From the home screen to the Z-machine games screen by keys: Orca says the screen's name, then its
    focused first button."""
    label = "Orca: the Z-machine games screen"
    if home_screen(session, orca, failures) is None:
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    orca.expect(["Z-machine games panel", "Open a game from this computer push button"], mark, label, failures)


def scenario_inform_build(session, orca, failures):
    """A new Inform project built by keys with the real Inform 7: "Building game..." heard as the build
    starts, then the box that says it completed, and the result once."""
    label = "Orca: an Inform build"
    if home_screen(session, orca, failures) is None or a11y.open_creator_project(session, label, failures,
                                                                                "Lighthouse") is None:
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "F8")
    if not orca.expect(["Building game", "Build completed"], mark, label, failures,
                       timeout=a11y.INFORM_BUILD_SECONDS):
        return
    time.sleep(WHOLE_SECONDS)
    # The box says the build completed; the status line says it again without a word.
    expect_not_said(orca, mark, "Build completed:", label, failures)
    session.keys("Return")


def scenario_inform_build_after_chooser(session, orca, failures):
    """A new Inform project's first build, the Inform folder chosen for it by keys: "Building game..." heard to
    its end as the chooser closes and the build starts, before the box that says it completed; the focus back
    in the explorer after it."""
    label = "Orca: an Inform build started from the folder chooser"
    window = new_inform_project(session, orca, label, failures)
    if window is None:
        return
    if not a11y.choose_inform_at_the_build(session, label, failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    # Said while the build runs, uncut, and before its result: a screen reader that reaches it only once the
    # build has ended finds the box that says so already there.
    where = f"{label}: as the build starts"
    if orca.wait_for("Building game", mark, timeout=a11y.INFORM_BUILD_SECONDS) and \
            any(f.name == "Build completed" for f in a11y.frames(session.app)):
        failures.append(f"{where}: Orca said it only once the build had ended; it said:\n{orca.describe(mark)}")
        return
    if not orca.expect("Building game", mark, where, failures, whole=True):
        return
    if not orca.expect(["Building game", "Build completed"], mark, f"{label}: then the result", failures,
                       timeout=a11y.INFORM_BUILD_SECONDS):
        return
    time.sleep(WHOLE_SECONDS)
    expect_said_once(orca, mark, "Building game", label, failures)
    expect_not_spoken_by_the_program(session, "Building game", label, failures)
    session.keys("Return")
    if session.gone("Build completed"):
        a11y.expect_focus(window, "Project explorer", f"{label}: after the box", failures)
    else:
        failures.append(f"{label}: Enter did not close the box")


def hear_spin_changes(session, orca, failures, label, name, value):
    """The focused spin button `name`, holding `value`: Up, Up and Down each say the new value once and nothing
    else, neither the field's selection going nor the value twice."""
    for key, value in (("Up", value + 1), ("Up", value + 2), ("Down", value + 1)):
        where = f"{label}: {key} to {value}"
        mark = orca.press(session, key)
        if not orca.expect(str(value), mark, where, failures):
            return
        time.sleep(WHOLE_SECONDS)
        said = orca.said_since(mark)
        if said != [str(value)]:
            failures.append(f"{where}: Orca said more than the new value:\n{orca.describe(mark)}")
        else:
            print(f"ok: {where}: Orca says the new value alone")


def scenario_event_turns(session, orca, failures):
    """The TADS timed event's "Turns before event": each change by the arrow keys heard as its new value alone."""
    label = "Orca: TADS timed event"
    mark = tab_and_hear(session, orca, failures, label, "TADS timed event", "Event name text", "Turns before event",
                        "Turns before event 3 spin button")
    if mark is None:
        return
    time.sleep(WHOLE_SECONDS)
    hear_spin_changes(session, orca, failures, label, "Turns before event", 3)


def scenario_settings_spin(session, orca, failures):
    """The settings' repeat count: each change by the arrow keys heard as its new value alone."""
    label = "Orca: settings' repeat count"
    if home_screen(session, orca, failures) is None:
        return
    a11y.press_home_button(session, "Settings")
    if a11y.dialog(session, "Settings", label, failures) is None:
        return
    mark = orca.mark()
    if not a11y.tab_to(session, "Maximum command multiplier", label, failures):
        return
    if not orca.expect("Maximum command multiplier 50 spin button", mark, label, failures):
        return
    time.sleep(WHOLE_SECONDS)
    hear_spin_changes(session, orca, failures, label, "Maximum command multiplier", 50)
    session.keys("Escape")


def scenario_tads_refusal_focus(session, orca, failures):
    """A TADS topic refused for its empty response: the refusal heard, then the focus on the response, heard by
    its name, not on the first field."""
    label = "Orca: TADS topic refused"
    window = a11y.dialog(session, "TADS conversation topic", label, failures)
    if window is None:
        return
    orca.expect(["TADS conversation topic", "Character combo box"], 0, f"{label}: arrival", failures)
    if not a11y.tab_to(session, "Topic response", label, failures):
        return
    session.keys("ctrl+a", "Delete")
    field = a11y.find(window, "Topic response", "text")
    if field is None or not a11y.wait_for(lambda: a11y.text_of(field) == "", 5.0):
        failures.append(f"{label}: the response was not emptied")
        return
    # Back to the topic words, where Enter presses OK.
    if not a11y.tab_to(session, "Topic words", label, failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    if not orca.expect(["Check your entries", "Enter a response."], mark, f"{label}: the refusal", failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    if orca.expect("Response text", mark, f"{label}: back from the refusal", failures):
        time.sleep(WHOLE_SECONDS)
        expect_not_said(orca, mark, "Character combo box", f"{label}: back from the refusal", failures)
    a11y.expect_focus(window, "Topic response", f"{label}: back from the refusal", failures, roles=("text",))


def prepare_tads_compiler(session):
    """The real TADS compiler, which the creator knows of already."""
    shared = a11y.shared_tool("tads3")
    if shared is None:
        session.skipped = a11y.shared_tool_missing("tads3")
        return
    a11y.remember_tool(session, "t3make", os.path.join(shared, "bin", "t3make"))


def scenario_tads_build_and_play(session, orca, failures):
    """A new TADS project built and played by F9 with the real compiler and engine: the build's result heard
    before the game's opening, and quitting the game returns to the TADS creator."""
    label = "Orca: TADS build and play"
    window = open_tads_and_hear(session, orca, failures, label)
    if window is None:
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "F9")
    if a11y.dialog(session, "TADS build succeeded", label, failures) is None:
        return
    orca.expect("TADS build succeeded", mark, label, failures, timeout=60)
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Escape")
    # Heard to its end in the creator window, then the game.
    if not orca.expect("Built release game: Harbour.t3.", mark, f"{label}: the result", failures, whole=True):
        return
    if not orca.expect(["Built release game: Harbour.t3.", "Game screen panel", "This is where the story begins."],
                       mark, f"{label}: the game", failures, timeout=40):
        return
    time.sleep(WHOLE_SECONDS)
    session.keys("ctrl+q")
    if a11y.dialog(session, "Quit game", label, failures) is None:
        return
    mark = orca.press(session, "Return")
    orca.expect(["Harbour - TADS 3 creator frame", "Starting Room [start]"], mark, f"{label}: quit", failures)
    a11y.expect_focus(window, "TADS project explorer", f"{label}: quit", failures)


def scenario_logic_editor_arrival(session, orca, failures):
    """The Story logic editor heard on arrival by its title and first field, and its groups by their names alone:
    a group's title is not read again as a loose text of the window. Shift+Tab reaches the template chooser above
    the field; a consequence added by keys is heard as its result."""
    label = "Orca: Story logic editor"
    if a11y.dialog(session, "Story logic editor", label, failures) is None:
        return
    if not orca.expect(["Story logic editor", "Event name text"], 0, f"{label}: arrival", failures):
        return
    time.sleep(WHOLE_SECONDS)
    expect_not_said(orca, 0, "Consequences, in order", f"{label}: arrival", failures)
    for heard in ("Apply logic template push button", "Logic template combo box"):
        mark = orca.press(session, "shift+Tab")
        if not orca.expect(heard, mark, f"{label}: Shift+Tab to {heard!r}", failures):
            return
    label = "Orca: a consequence added"
    if not a11y.tab_to(session, "Add consequence", label, failures):
        return
    session.keys("space")
    if a11y.dialog(session, "Story consequence", label, failures) is None:
        return
    if not a11y.tab_to(session, "Action value", label, failures):
        return
    session.type("The lamp flickers.")
    if not a11y.tab_to(session, "OK", label, failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "space")
    # What was added, its own full stop not doubled.
    orca.expect("Added consequence: Say message, The lamp flickers.", mark, label, failures, whole=True)
    expect_not_said(orca, mark, "flickers..", label, failures)
    if not session.gone("Story consequence"):
        failures.append(f"{label}: OK did not close the consequence dialog")


def scenario_explorer_categories(session, orca, failures):
    """The Inform explorer by keys: Left closes the open category "Rooms" and Right opens it again, each heard as
    it happens; Down then reaches the room inside it."""
    label = "Orca: the explorer's categories"
    window = new_inform_project(session, orca, label, failures)
    if window is None:
        return
    mark = orca.press(session, "Down", "Up")
    if not orca.expect("Rooms, 1 expanded", mark, f"{label}: the first category", failures):
        return
    for key, heard in (("Left", "collapsed"), ("Right", "expanded")):
        mark = orca.press(session, key)
        orca.expect(heard, mark, f"{label}: {key}", failures, whole=True)
    mark = orca.press(session, "Down")
    orca.expect("Starting Room", mark, f"{label}: Down into the category", failures)



def scenario_file_name_tab(session, orca, failures):
    """The save-transcript chooser's file-name field, which takes the focus with the name selected: Tab leaves it
    for the places beside the files, and only they are heard, not the field's selection going."""
    label = "Orca: Tab from the file-name field"
    if a11y.start_two_rooms(session, label, failures) is None:
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "ctrl+t")
    if a11y.dialog(session, "Save transcript", label, failures) is None:
        return
    if not orca.expect(["Save transcript file chooser", "two_rooms transcript.txt selected"], mark,
                       f"{label}: arrival", failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Tab")
    orca.expect("Home", mark, label, failures)
    time.sleep(WHOLE_SECONDS)
    expect_not_said(orca, mark, "unselected", label, failures)
    session.keys("Escape")


def scenario_topic_words_return(session, orca, failures):
    """The TADS topic's filled words field: the selection the user changes by keys is heard; Return there, refused
    for the empty response, says the refusal alone, not the field's selection going as the refusal appears."""
    label = "Orca: TADS topic words"
    title = "TADS conversation topic"
    if tab_and_hear(session, orca, failures, label, title, "Character combo box", "Topic words",
                    "treasure gold selected") is None:
        return
    window = a11y.dialog(session, title, label, failures)
    if window is None:
        return
    time.sleep(WHOLE_SECONDS)
    # Orca tells Ctrl+A as "entire document selected" or by the text it selected and "selected", as its
    # events come.
    for keys, heard in ((["End"], "Text unselected"), (["ctrl+a"], "selected"), (["shift+Left"], "unselected")):
        mark = orca.press(session, *keys)
        if orca.expect(heard, mark, f"{label}: {'+'.join(keys)}", failures) and heard == "selected":
            expect_not_said(orca, mark, "unselected", f"{label}: ctrl+a", failures)
        time.sleep(WHOLE_SECONDS)
    session.keys("Tab", "ctrl+a", "Delete")
    field = a11y.find(window, "Topic response", "text")
    if field is None or not a11y.wait_for(lambda: a11y.text_of(field) == "", 5.0):
        failures.append(f"{label}: the response was not emptied")
        return
    mark = orca.press(session, "shift+Tab")
    if not orca.expect("treasure gold selected", mark, f"{label}: back to the words", failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    if orca.expect(["Check your entries", "Enter a response."], mark, f"{label}: Return", failures, whole=True):
        expect_not_said(orca, mark, "unselected", f"{label}: Return", failures)
    session.keys("Return")
# What Orca says of a key itself as it is pressed (its key echo), which the program has no part in.
KEY_ECHO = {"left control", "page up", "page down"}


def hear_page_tab_alone(session, orca, failures, where, key, page):
    """`key` turns the notebook to `page`: Orca says its page tab once, and nothing else of the program."""
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, key)
    if not orca.expect(f"{page} page tab", mark, where, failures):
        return False
    time.sleep(WHOLE_SECONDS)
    said = [text.rstrip(".") for text in orca.said_since(mark) if text not in KEY_ECHO]
    if said != [f"{page} page tab"]:
        failures.append(f"{where}: Orca said more than the page tab, or said it again:\n{orca.describe(mark)}")
        return False
    print(f"ok: {where}: Orca says the page tab alone, once")
    return True


def scenario_studio_page_tabs(session, orca, failures):
    """The Development Studio's page tabs turned by the arrow keys, and by Ctrl+Page Up and Down on the tabs and
    from inside a page: each change heard once as the new page tab, and nothing else."""
    label = "Orca: the studio's page tabs"
    window = a11y.dialog(session, "Development Studio", label, failures)
    if window is None:
        return
    if not orca.expect(["Development Studio", "Recorded builds"], 0, f"{label}: arrival", failures):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "shift+Tab")
    if not orca.expect("Build history page tab", mark, f"{label}: Shift+Tab to the tabs", failures):
        return
    for key, page in (("Right", "Test scripts"), ("Right", "Snapshots"), ("Left", "Test scripts"),
                      ("ctrl+Page_Up", "Build history"), ("ctrl+Page_Down", "Test scripts")):
        if not hear_page_tab_alone(session, orca, failures, f"{label}: {key} to {page}", key, page):
            return
    # From the page's list the keys turn the page too, and put the focus on the tabs.
    mark = orca.press(session, "Tab")
    if not orca.expect("Saved test scripts", mark, f"{label}: Tab into the page", failures):
        return
    if hear_page_tab_alone(session, orca, failures, f"{label}: Ctrl+Page Down from the list", "ctrl+Page_Down",
                           "Snapshots"):
        a11y.expect_focus(window, "Development sections", f"{label}: Ctrl+Page Down from the list", failures,
                          roles=("page tab list",))
    a11y.host_answer(session, ["Escape"], "Cancel", label, failures)


FEN_TALES = {
    "project_type": "gamebook",
    "title": "Fen Tales",
    "start_passage": "gate",
    "passages": [
        {"id": "gate", "title": "Gate", "text": "A gate in the reeds.",
         "choices": [{"id": "cross", "text": "Cross", "target": "bridge"},
                     {"id": "jump", "text": "Jump", "target": "gone"}]},
        {"id": "bridge", "title": "Bridge", "text": "A rotten bridge."},
    ],
}
FEN_ERROR = "Error: Choice 'Jump' in Gate points to a missing passage."
PASSAGE_HELP = "Applications or Shift+F10: edit, delete, or make the selected passage the beginning."
CHOICE_HINT = "Conditions may use variables, inventory, visited passages, or dice."


def prepare_fen_tales(session):
    """A gamebook in the projects folder whose checks find a warning (no ending) before an error (a choice
    leading nowhere)."""
    folder = os.path.join(session.save_directory, "projects", "Fen Tales")
    os.makedirs(folder)
    with open(os.path.join(folder, "story.json"), "w", encoding="utf-8") as out:
        json.dump(FEN_TALES, out, indent=2)


def open_from_project_chooser(session, orca, failures, label, name, title):
    """The creator's Open project chooser, the folder `name` (in the projects folder it opens on) typed into
    it and Enter: the window `title` and the mark from before Enter, or None."""
    creator = a11y.creator_hub(session, label, failures)
    if creator is None or not a11y.tab_to(session, "Open project", label, failures):
        return None
    session.keys("space")
    chooser = a11y.dialog(session, a11y.OPEN_PROJECT_CHOOSER, label, failures)
    if chooser is None:
        return None
    session.keys("ctrl+l")
    session.type(name)
    # The location field completes what is typed as it goes: Enter once it holds the folder.
    if not a11y.wait_for(lambda: (a11y.text_of(a11y.focused(chooser)) or "").rstrip("/") == name, SAID_TIMEOUT):
        failures.append(f"{label}: the chooser's field does not hold {name!r}")
        return None
    mark = orca.press(session, "Return")
    window = a11y.dialog(session, title, label, failures)
    return None if window is None else (window, mark)


def expect_row_once(orca, mark, row, label, failures):
    """The list's row `row` heard once since `mark`, as a text of its own (a result naming it does not count)."""
    said = [text for text in orca.said_since(mark) if text.rstrip(".") == row]
    if len(said) != 1:
        failures.append(f"{label}: Orca said the row {row!r} {len(said)} times:\n{orca.describe(mark)}")
    else:
        print(f"ok: {label}: Orca says the row {row!r} once")


def tab_to_passage_text(session, orca, window, label, failures):
    """From the passage list, Tab twice: the focus in the passage text."""
    mark = orca.press(session, "Tab", "Tab")
    return orca.expect("Passage text", mark, label, failures) and \
        a11y.expect_focus(window, "Passage text", label, failures)


def scenario_gamebook_opened(session, orca, failures):
    """A gamebook opened from the project chooser: its window's title heard, then the passage list with its
    help once; Story Health's errors before its warnings; Escape from an edited passage and a passage added,
    both from the passage text, each heard on the list's row at once, not first on the text they came from."""
    label = "Orca: gamebook opened from the project chooser"
    opened = open_from_project_chooser(session, orca, failures, label, "Fen Tales", "Fen Tales - Choice story creator")
    if opened is None:
        return
    window, mark = opened
    if not orca.expect(["Fen Tales - Choice story creator frame", "Passage list", "Gate, beginning"], mark, label,
                       failures) or not a11y.expect_focus(window, "Passage list", label, failures):
        return
    time.sleep(WHOLE_SECONDS)
    expect_said_once(orca, mark, PASSAGE_HELP, f"{label}: the passage list's help", failures)

    label = "Orca: gamebook Story Health"
    mark = orca.press(session, "ctrl+F8")
    if a11y.dialog(session, "Gamebook Story Health", label, failures) is None:
        return
    # The finding that blocks the release first, whole.
    if orca.expect(["Gamebook Story Health", FEN_ERROR], mark, label, failures, whole=True):
        expect_not_said(orca, mark, "Warning: ", f"{label}: before the error", failures)
    session.keys("Escape")
    if not session.gone("Gamebook Story Health") or not a11y.expect_focus(window, "Passage list", label, failures):
        return

    label = "Orca: Escape from an edited passage"
    if not tab_to_passage_text(session, orca, window, label, failures):
        return
    session.keys("ctrl+e")
    if a11y.dialog(session, "Passage details", label, failures) is None:
        return
    mark = orca.press(session, "Escape")
    if orca.expect(["Passage list", "Gate, beginning"], mark, label, failures, whole=True):
        expect_not_said(orca, mark, "Passage text", label, failures)
        expect_row_once(orca, mark, "Gate, beginning", label, failures)
    if not a11y.expect_focus(window, "Passage list", label, failures):
        return

    label = "Orca: a passage added from the passage text"
    if not tab_to_passage_text(session, orca, window, label, failures):
        return
    session.keys("ctrl+shift+p")
    details = a11y.dialog(session, "Passage details", label, failures)
    if details is None or not type_into_field(session, details, "Marsh", label, failures):
        return
    mark = orca.press(session, "Return")
    # The new row, then the result (the window's title and the list before the row, as the window comes back
    # before or after the focus has moved).
    if orca.expect(["Marsh", "Added passage: Marsh."], mark, label, failures, whole=True):
        expect_not_said(orca, mark, "Passage text", label, failures)
        expect_not_said(orca, mark, "Gate, beginning", label, failures)
        expect_row_once(orca, mark, "Marsh", label, failures)
    a11y.expect_focus(window, "Passage list", label, failures)


def scenario_gamebook_choices(session, orca, failures):
    """A new gamebook: Escape from a new choice begun in the passage list on the choice list, heard once; a refused
    choice heard by its refusal and its field, not its long hint again; the HTML release's alert heard after
    the save's word, which does not come again after it."""
    label = "Orca: Escape from a new choice"
    window = a11y.open_new_gamebook(session, label, failures, "Heath")
    if window is None:
        return
    mark = orca.press(session, "ctrl+shift+c")
    if a11y.dialog(session, "Choice details", label, failures) is None:
        return
    # Heard as the dialog arrives.
    if not orca.expect(["Choice details", CHOICE_HINT, "Choice text"], mark, f"{label}: arrival", failures):
        return
    mark = orca.press(session, "Escape")
    if orca.expect("Choice list", mark, label, failures):
        expect_not_said(orca, mark, "Passage list", label, failures)
    if not a11y.expect_focus(window, "Choice list", label, failures):
        return

    label = "Orca: a refused choice"
    session.keys("ctrl+shift+c")
    choice = a11y.dialog(session, "Choice details", label, failures)
    if choice is None or not a11y.expect_focus(choice, "Choice text", label, failures, roles=("text",)):
        return
    time.sleep(WHOLE_SECONDS)
    mark = orca.press(session, "Return")
    if not orca.expect(["Could not add choice", "Enter choice text."], mark, label, failures):
        return
    mark = orca.press(session, "Return")
    if orca.expect(["Choice details", "Choice text"], mark, f"{label}: back in the dialog", failures, whole=True):
        expect_not_said(orca, mark, CHOICE_HINT, f"{label}: back in the dialog", failures)
    if not type_into_field(session, choice, "Wait", label, failures):
        return
    mark = orca.press(session, "Return")
    orca.expect("Added choice: Wait, in Beginning.", mark, label, failures, whole=True)
    if not session.gone("Choice details"):
        failures.append(f"{label}: Enter did not close the choice dialog")
        return

    label = "Orca: HTML release"
    mark = orca.press(session, "ctrl+F11")
    if not orca.expect("Gamebook saved.", mark, f"{label}: the save", failures, whole=True) or \
            not orca.expect(["Gamebook saved.", "Release built", "HTML gamebook built at:"], mark, label, failures):
        return
    if a11y.dialog(session, "Release built", label, failures) is None:
        return
    mark = orca.press(session, "Return")
    if orca.expect("Heath - Choice story creator frame", mark, f"{label}: back in the window", failures):
        time.sleep(WHOLE_SECONDS)
        expect_not_said(orca, mark, "Gamebook saved.", f"{label}: after the alert", failures)


# Each with what it prepares in the program's home before the program starts.
SCENARIOS = [
    (scenario_creator_result, None),
    (scenario_tads_result, None),
    (scenario_gamebook_result, None),
    (scenario_player_speech, a11y.prepare_two_rooms),
    (scenario_combo_lists, a11y.prepare_creator_dialog("tads_connection")),
    (scenario_editable_combo, a11y.prepare_creator_dialog("room_wizard")),
    (scenario_object_location, a11y.prepare_creator_dialog("object_wizard")),
    (scenario_filled_fields, None),
    (scenario_story_title, a11y.prepare_creator_dialog("story_wizard")),
    (scenario_tads_panes_and_menu, None),
    (scenario_tads_rename, None),
    (scenario_own_labels, a11y.prepare_creator_dialog("object_wizard")),
    (scenario_missing_destination, a11y.prepare_creator_dialog("gamebook_choice_missing_destination")),
    (scenario_player_returns, a11y.prepare_two_rooms),
    (scenario_tads_screen_reader_by_hand, None),
    (scenario_tads_first_build, prepare_tads_compiler_to_choose),
    (scenario_glulx_replies, prepare_glulx_game),
    (scenario_format_screen, None),
    (scenario_inform_build, a11y.prepare_real_inform),
    (scenario_inform_build_after_chooser, a11y.prepare_inform_to_choose),
    (scenario_event_turns, a11y.prepare_creator_dialog("tads_event")),
    (scenario_settings_spin, None),
    (scenario_tads_refusal_focus, a11y.prepare_creator_dialog("tads_topic")),
    (scenario_tads_build_and_play, prepare_tads_compiler),
    (scenario_logic_editor_arrival, a11y.prepare_creator_dialog("managed_logic")),
    (scenario_explorer_categories, None),
    (scenario_restore_list, prepare_two_rooms_and_other_saves),
    (scenario_file_name_tab, a11y.prepare_two_rooms),
    (scenario_topic_words_return, a11y.prepare_creator_dialog("tads_topic")),
    (scenario_studio_page_tabs, a11y.prepare_creator_dialog("development_studio")),
    (scenario_gamebook_opened, prepare_fen_tales),
    (scenario_gamebook_choices, None),
]

# Scenarios whose Orca runs as one started by hand: the desktop's flag stays off.
WITHOUT_THE_DESKTOP_FLAG = {scenario_tads_screen_reader_by_hand}


def run(scenario, prepare, binary, failures):
    """The scenario with an Orca of its own, started before the program."""
    started = time.time()
    try:
        orca = Orca(desktop_flag=scenario not in WITHOUT_THE_DESKTOP_FLAG)
    except Exception as e:
        failures.append(f"{scenario.__name__}: {e}")
        return

    def body(session, program_speech):
        session.own_speech = program_speech
        scenario(session, orca, failures)

    try:
        session = run_with_speech(binary, prepare, scenario.__name__, body, failures)
    finally:
        print(f"note: {scenario.__name__}: Orca started in {orca.start_seconds:.1f} s; "
              f"the scenario took {time.time() - started:.1f} s")
        # Everything Orca said, for whoever looks into a scenario.
        if os.environ.get("QUILL_ORCA_VERBOSE"):
            print(orca.describe(0))
        orca.close()
    if session is not None:
        criticals = session.toolkit_criticals()
        if criticals:
            failures.append(f"{scenario.__name__}: the toolkit complained on the error stream:\n  " +
                            "\n  ".join(criticals))


# One Orca per user: every scenario holds the machine-wide "orca" lock.
RUNS_ALONE = {scenario: "orca" for scenario, _ in SCENARIOS}


def main():
    options = a11y.scenario_options("usage: orca_check.py [--only WORD | --scenario NAME | --list] PATH-TO-PROGRAM",
                                    SCENARIOS, RUNS_ALONE, sys.argv[1:])
    if isinstance(options, int):
        return options
    chosen, (binary,) = options
    if shutil.which("orca") is None:
        print("FAIL: Orca is not installed (scripts/setup installs it)")
        return 1
    binary = os.path.abspath(binary)
    failures = []
    a11y.FOCUS = a11y.FocusEvents()
    for scenario, prepare in chosen:
        with a11y.alone_with(RUNS_ALONE.get(scenario)):
            run(scenario, prepare, binary, failures)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
