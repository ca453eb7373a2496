#!/usr/bin/python3
"""Accessibility check of the real program over AT-SPI.

Starts the player under the current display and D-Bus session (see
scripts/gui-session), waits for its main frame, and walks the accessible tree
of every window a scenario brings up: any object that is showing and can take
the focus must have a name. Scenarios drive the program by keyboard
(xdotool) the way a user would, and check where the focus lands.

With --screenshots DIR, a picture of the screen is saved for every window
checked, named after the check. With --only WORD, only the scenarios whose
name holds WORD run; with --scenario NAME, only that one (its name without
"scenario_"), which then ends with SKIPPED (77) when it could not run. --list
prints every scenario's name, followed by what it must hold alone if anything
(see RUNS_ALONE); scripts/gui-session runs each scenario as a test of its own,
side by side with the others.
"""
import contextlib
import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

import display_slot  # noqa: F401 (before pyatspi: the display's D-Bus session)
import pyatspi
from gi.repository import GLib

TITLE = "Quillmere, by Tolvane."
# The name the program gives the toolkit's file dialogs' file-name field.
FILE_NAME_FIELD = "File name"
# Where the focus arrives in the toolkit's folder choosers.
BROWSE_ARRIVAL = "Files"
TIMEOUT = 30.0
SCREENSHOTS = None


class FocusEvents:
    """What a screen reader hears: the objects the program reports focused.

    Some focusable widgets are kept out of the accessible tree (the button
    inside a combo box), so walking the tree for the focused state misses
    them; the focus event still names whatever took the focus.
    """

    def __init__(self):
        self.pid = None
        self.heard = []
        pyatspi.Registry.registerEventListener(self._event, "object:state-changed:focused")

    def _event(self, event):
        if not event.detail1 or self.pid is None:
            return
        try:
            if event.source.get_process_id() != self.pid:
                return
            self.heard.append((event.source.getRoleName(), event.source.name or "", event.source))
        except Exception:
            pass

    def listen_to(self, pid):
        pump()
        self.pid = pid
        self.heard = []

    def last(self):
        pump()
        return self.heard[-1] if self.heard else None


def pump():
    """Delivers the accessibility events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


FOCUS = None

# "(quillmere:123): Gtk-CRITICAL **: ..." and the like from GTK, ATK, GObject.
TOOLKIT_CRITICAL = re.compile(r"\b(Gtk|Gdk|Atk|GLib-GObject|GLib|GLib-GIO|Pango|GdkPixbuf)-CRITICAL \*\*")
# GTK 3.24's own fault, not the program's: removing a notebook page whose
# accessible exists (every notebook, once a screen reader has read its tabs,
# is emptied page by page as it is destroyed) marks that accessible defunct,
# and the accessibility bridge then asks it for its state, which asks the
# notebook for the tab label of the page it no longer holds.
KNOWN_TOOLKIT_FAULTS = ("gtk_notebook_get_tab_label: assertion 'list != NULL' failed",)


def wait_for(predicate, timeout=TIMEOUT, interval=0.2):
    end = time.time() + timeout
    while time.time() < end:
        pump()
        try:
            value = predicate()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(interval)
    return None


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def frames(app):
    return [child for child in app if child is not None]


def walk(obj, depth=0):
    yield obj, depth
    try:
        count = obj.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def read_by_its_combo_box(field):
    """Whether `field` is the field of a named combo box: a screen reader is told the focus on the combo box, by its
    name, in the field's place, and reads the field by the combo box's labels (the field's name would be read as the
    combo box's value while the field is empty)."""
    try:
        combo = field.parent
        return field.getRoleName() == "text" and combo is not None and combo.getRoleName() == "combo box" and \
            bool((combo.name or "").strip())
    except Exception:
        return False


def nameless_focusables(window):
    problems = []
    for obj, _ in walk(window):
        try:
            states = obj.getState()
            if not (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)):
                continue
            role = obj.getRoleName()
            # Table cells are named by their text; an empty cell is not a control.
            if role in ("table cell",):
                continue
            if not (obj.name or "").strip() and not read_by_its_combo_box(obj):
                problems.append(role)
        except Exception:
            continue
    return problems


# Controls that carry their own text: a label beside one is never its name.
OWN_TEXT_ROLES = ("check box", "push button", "radio button", "toggle button")


def labelled_by(obj):
    targets = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return [target for target in targets if target is not None]


def ancestors(obj):
    found = []
    parent = obj.parent
    while parent is not None and len(found) < 40:
        found.append(parent)
        parent = parent.parent
    return found


def one_line(text):
    return " ".join((text or "").split())


def crossed_labels(window):
    """Every control read by a label that is not its own, as a screen reader reads it: by its labelled-by
    relation, before its name. A control's own label is a showing label beside it (its parent holds the
    control); a control that carries its own text has none; and the labels read say all its name says.
    A panel named for its role is heard with the role twice."""
    problems = []
    for obj, _ in walk(window):
        try:
            role = obj.getRoleName()
            if role in ("label", "notification", "table cell") or not obj.getState().contains(pyatspi.STATE_SHOWING):
                continue
            # A screen reader says the role after the name.
            if role in ("panel", "filler") and one_line(obj.name).lower().endswith(" panel"):
                problems.append(f"{role} {one_line(obj.name)!r} heard as '{one_line(obj.name)} panel'")
            targets = labelled_by(obj)
            if not targets:
                continue
            around = ancestors(obj)
            in_combo = any(a.getRoleName() == "combo box" for a in around)
            heard = " ".join(one_line(target.name) for target in targets)
            what = f"{role} {one_line(obj.name)!r} read as {heard!r}"
            for target in targets:
                if target.getRoleName() != "label" or not target.getState().contains(pyatspi.STATE_SHOWING):
                    problems.append(f"{what}: by a {target.getRoleName()} that is not a showing label")
                elif role in OWN_TEXT_ROLES and not in_combo:
                    problems.append(f"{what}: it carries its own text")
                elif target.parent is None or not any(target.parent == a for a in around):
                    problems.append(f"{what}: by a label that is not beside it")
            name = one_line(obj.name)
            if name != heard and name.startswith(heard) and name[len(heard):].startswith(","):
                problems.append(f"{what}: the rest of its name is never heard")
        except Exception:
            continue
    return problems


def focused(window):
    for obj, _ in walk(window):
        try:
            if obj.getState().contains(pyatspi.STATE_FOCUSED):
                return obj
        except Exception:
            continue
    return None


def find(window, name, role=None):
    """The first object named `name`; a label wrapped to its width is read as one line."""
    for obj, _ in walk(window):
        try:
            if (obj.name == name or " ".join(obj.name.split()) == name) and (role is None or
                                                                            obj.getRoleName() == role):
                return obj
        except Exception:
            continue
    return None


def combo_field(combo):
    """The text field inside a combo box, or None."""
    try:
        children = [combo.getChildAtIndex(i) for i in range(combo.childCount)]
    except Exception:
        return None
    return next((child for child in children if child is not None and child.getRoleName() == "text"), None)


def field_named(window, name):
    """The text field named `name`: a field of its own, or the field of the editable combo box of that name, which
    carries the name for its field."""
    field = find(window, name, "text")
    if field is not None:
        return field
    combo = find(window, name, "combo box")
    return combo_field(combo) if combo is not None else None


def screenshot(label):
    if not SCREENSHOTS:
        return
    import gi

    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk

    root = Gdk.get_default_root_window()
    picture = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
    os.makedirs(SCREENSHOTS, exist_ok=True)
    picture.savev(os.path.join(SCREENSHOTS, re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-") + ".png"), "png", [], [])


def describe_tree(window):
    lines = []
    for obj, depth in walk(window):
        try:
            lines.append("  " * depth + f"{obj.getRoleName()}: {obj.name!r}")
        except Exception:
            pass
    return "\n".join(lines)


class Session:
    def __init__(self, binary, prepare=None, speech_address=None):
        self.home = tempfile.mkdtemp(prefix="quill-a11y-")
        # The save directory outside portable mode.
        self.save_directory = os.path.join(self.home, "Documents", "Quillmere")
        # A scenario's preparation may run the program from another folder.
        self.binary = binary
        # and with arguments of its own.
        self.arguments = []
        # and with environment variables of its own.
        self.environment = {}
        self.skipped = None
        if prepare:
            prepare(self)
        env = dict(os.environ)
        env["HOME"] = self.home
        env["GTK_MODULES"] = "gail:atk-bridge"
        # No speech server unless a check brings its own: this one reads the
        # accessible tree, and a speech server that stops answering (as one
        # under Xvfb without a sound card may) would hold up the program.
        env["SPEECHD_ADDRESS"] = speech_address or "unix_socket:" + os.path.join(self.home, "no-speech-server.sock")
        env.update(self.environment)
        self.errors = tempfile.TemporaryFile()
        self.error_text = ""
        self.proc = subprocess.Popen([self.binary, *self.arguments], env=env, stdout=subprocess.DEVNULL, stderr=self.errors)
        FOCUS.listen_to(self.proc.pid)
        self.app = wait_for(lambda: find_app(self.proc.pid))
        if self.app is None:
            self.close()
            raise RuntimeError("the program did not appear on the accessibility bus")

    def window(self, name, timeout=TIMEOUT):
        return wait_for(lambda: next((f for f in frames(self.app) if f.name == name), None), timeout)

    def keys(self, *keys, pause=0.3):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=False)
            time.sleep(pause)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text], check=False)
        time.sleep(0.3)

    def gone(self, name, timeout=10.0):
        return wait_for(lambda: all(f.name != name for f in frames(self.app)), timeout)

    def close(self):
        # A program gone before the scenario ended it has crashed or quit: what it said on the way out tells.
        self.ended_by_itself = self.proc.poll() is not None
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.errors.seek(0)
        self.error_text = self.errors.read().decode("utf-8", "replace")
        self.errors.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def toolkit_criticals(self):
        """The toolkit's complaints on the program's error stream (read after close)."""
        return [line for line in self.error_text.splitlines() if TOOLKIT_CRITICAL.search(line)
                and not any(fault in line for fault in KNOWN_TOOLKIT_FAULTS)]


def read_as_a_screen_reader(window):
    """Asks every showing object what a screen reader asks of it.

    What the toolkit complains of while it answers lands on the program's
    error stream, which the check reads at the end of the scenario.
    """
    for obj, _ in walk(window):
        try:
            states = obj.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            obj.name, obj.description, obj.getRoleName(), obj.getAttributes(), obj.getIndexInParent()
            for relation in obj.getRelationSet():
                [relation.getTarget(i) for i in range(relation.getNTargets())]
        except Exception:
            continue
        for ask in (_read_text, _read_component, _read_action, _read_value, _read_table, _read_selection):
            try:
                ask(obj)
            except Exception:
                pass


def _read_text(obj):
    text = obj.queryText()
    text.getText(0, -1), text.caretOffset, text.getDefaultAttributes(), text.getNSelections()
    text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START), text.getCharacterExtents(0, 0)


def _read_component(obj):
    component = obj.queryComponent()
    component.getExtents(0), component.getLayer()


def _read_action(obj):
    action = obj.queryAction()
    [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def _read_value(obj):
    value = obj.queryValue()
    value.currentValue, value.minimumValue, value.maximumValue


def _read_table(obj):
    table = obj.queryTable()
    for column in range(table.nColumns):
        table.getColumnHeader(column)
        for row in range(min(table.nRows, 10)):
            table.getAccessibleAt(row, column)


def _read_selection(obj):
    selection = obj.querySelection()
    [selection.getSelectedChild(i) for i in range(selection.nSelectedChildren)]


def check_window(window, label, failures, session=None):
    read_as_a_screen_reader(window)
    problems = nameless_focusables(window)
    screenshot(label)
    crossed = crossed_labels(window)
    if problems:
        failures.append(f"{label}: focusable objects without a name: {', '.join(problems)}\n{describe_tree(window)}")
    elif crossed:
        failures.append(f"{label}: controls heard wrong:\n  " + "\n  ".join(crossed))
    else:
        print(f"ok: {label}")
    if session is not None:
        check_tab_cycle(session, label, failures)


def same_object(a, b):
    try:
        return a[2] == b[2] or (a[2].path == b[2].path and a[0] == b[0] and a[1] == b[1])
    except Exception:
        return a[:2] == b[:2]


def tab_round(session, key, start, limit=40, headers=None):
    """Presses `key` until the focus is heard on `start` again.

    Gives (the names heard on the way, the roles of those heard without a
    name, how it ended: "back", "still" when the focus stopped moving, or
    "limit"). The names of column headers the focus stopped on on the way go
    to `headers`, where given.
    """
    silent = []
    passed = []
    still = 0
    for _ in range(limit):
        count = len(FOCUS.heard)
        session.keys(key, pause=0.05)
        if wait_for(lambda: len(FOCUS.heard) > count, 1.5, interval=0.05) is None:
            still += 1
            if still == 2:
                return passed, silent, "still"
            continue
        still = 0
        # The toolkit reports some focus changes twice; the latest counts.
        wait_for(lambda: None, 0.15, interval=0.05)
        heard = FOCUS.heard[-1]
        if same_object(heard, start):
            return passed, silent, "back"
        passed.append(heard[1])
        if not heard[1].strip():
            silent.append(heard[0])
        if headers is not None and heard[0] == "table column header":
            headers.append(heard[1])
    return passed, silent, "limit"


def check_tab_cycle(session, label, failures, limit=40, both_ways=False):
    """Tab round the window once: every control is heard by its name as it takes the focus.

    Some widgets that take the focus are not in the tree (the button inside the
    toolkit's combo box), so the tree walk cannot see them; the focus event
    tells what a screen reader says. Ends where it began. The toolkit's
    file-name field keeps Tab for completing names, so where Tab does not move
    the focus, the walk goes round with Shift+Tab. With `both_ways`, Shift+Tab
    goes round as well, and focus that stops moving anywhere but where it
    began is a trap.
    """
    start = FOCUS.last()
    if start is None:
        failures.append(f"{label}: no focus heard before the Tab cycle")
        return
    for key in ("Tab", "shift+Tab"):
        headers = []
        passed, silent, ended = tab_round(session, key, start, limit, headers)
        if silent:
            failures.append(f"{label}: {key} reaches controls heard without a name: {', '.join(silent)}")
        # A list is one stop each way: its column headers are read with its rows.
        if headers:
            failures.append(f"{label}: {key} stops on column headers: {', '.join(map(repr, headers))}")
        if ended == "limit":
            failures.append(f"{label}: {key} did not come back to {start[1]!r} within {limit} presses; the last "
                            f"heard: {', '.join(map(repr, passed[-6:]))}")
        elif ended == "still" and passed and both_ways:
            heard = FOCUS.last()
            failures.append(f"{label}: {key} stays on {heard[0]} {heard[1]!r}, {len(passed)} controls from "
                            f"{start[1]!r}: a trap")
            return
        elif ended == "still" and not passed:
            print(f"note: {label}: {key} stays on {start[1]!r}, the window's only stop for it")
        elif not silent:
            print(f"ok: {label}: {key} comes back round {len(passed) + 1} controls, each heard by its name: "
                  f"{', '.join(map(repr, [start[1], *passed]))}")
        if not both_ways and (passed or key != "Tab"):
            break


def expect_focus(window, name, label, failures, roles=None):
    """The focus lands on the object named `name` (of one of `roles`). A screen reader is told the focus in the
    field of an editable combo box on the combo box, which carries the field's name."""

    def matches(role, obj_name):
        return obj_name == name and (roles is None or role in roles or (role == "combo box" and "text" in roles))

    def landed():
        obj = focused(window)
        if obj is not None:
            return matches(obj.getRoleName(), obj.name)
        # Focus on a widget the tree does not hold: what was heard counts.
        heard = FOCUS.last()
        return heard is not None and matches(heard[0], heard[1])

    if wait_for(landed, 10.0):
        print(f"ok: {label}: focus on {name!r}")
        return True
    obj = focused(window)
    heard = FOCUS.last()
    if obj is not None:
        where = f"{obj.getRoleName()} {obj.name!r}"
    elif heard is not None:
        where = f"{heard[0]} {heard[1]!r} (heard; not in the tree)"
    else:
        where = "nothing"
    failures.append(f"{label}: focus on {where}, expected {name!r}")
    return False


def main_frame(session, failures):
    frame = session.window(TITLE)
    if frame is None:
        failures.append(f"no frame named {TITLE!r}; frames: {[f.name for f in frames(session.app)]}")
    return frame


def expect_panel(frame, name, label, failures):
    if wait_for(lambda: find(frame, name), 10.0) is None:
        failures.append(f"{label}: no panel named {name!r}\n{describe_tree(frame)}")
        return False
    return True


# The home screen's buttons, in their tab order from "Z-machine games".
HOME_BUTTONS = [
    "Z-machine games",
    "Glulx games",
    "TADS games",
    "Search all game catalogues",
    "Create a game",
    "Recent games",
    "Settings",
    "Exit!",
]


def press_home_button(session, name):
    session.keys(*(["Tab"] * HOME_BUTTONS.index(name)), "Return")


def scenario_home_screen(session, failures):
    frame = main_frame(session, failures)
    if frame is None:
        return
    if not expect_panel(frame, "Choose game format", "home screen", failures):
        return
    for name in ["Choose a game format."] + HOME_BUTTONS:
        if find(frame, name) is None:
            failures.append(f"home screen: nothing named {name!r}")
    expect_focus(frame, "Z-machine games", "home screen", failures, roles=("push button",))
    check_window(frame, "home screen", failures, session)
    session.keys("Tab")
    expect_focus(frame, "Glulx games", "home screen after Tab", failures)


def scenario_format_screens(session, failures):
    frame = main_frame(session, failures)
    if frame is None:
        return
    for button, screen in (("Z-machine games", "Z-machine games"), ("Glulx games", "Glulx games"),
                           ("TADS games", "TADS games")):
        label = f"format screen {screen!r}"
        if not expect_focus(frame, "Z-machine games", f"home before {label}", failures):
            return
        press_home_button(session, button)
        if not expect_panel(frame, "Open a game from this computer", label, failures):
            return
        if find(frame, screen, "panel") is None and find(frame, screen) is None:
            failures.append(f"{label}: the panel is not named {screen!r}\n{describe_tree(frame)}")
        expect_focus(frame, "Open a game from this computer", label, failures, roles=("push button",))
        for name in ("Choose a game from the catalogue", "Update the game catalogue", "Back"):
            if find(frame, name) is None:
                failures.append(f"{label}: no button {name!r}")
        check_window(frame, label, failures, session)
        session.keys("Tab", "Tab", "Tab", "Return")
        if not expect_panel(frame, "Choose game format", f"Back from {label}", failures):
            return
        expect_focus(frame, "Z-machine games", f"Back from {label}", failures, roles=("push button",))


def dialog(session, name, label, failures):
    window = session.window(name, 10.0)
    if window is None:
        failures.append(f"{label}: no window named {name!r}; windows: {[f.name for f in frames(session.app)]}")
    return window


def close_with(session, keys, name, label, failures, tab_round=True):
    """Closes the window `name` with `keys`; a window closed by Escape is first gone round with Tab and
    Shift+Tab, each control heard by its name and no trap on the way."""
    if tab_round and list(keys) == ["Escape"]:
        check_tab_cycle(session, f"{label}: Tab round of {name!r}", failures, both_ways=True)
    session.keys(*keys)
    if not session.gone(name):
        failures.append(f"{label}: {'+'.join(keys)} did not close {name!r}")


def prepare_recent_games(session):
    story = os.path.join(session.home, "Lantern.z5")
    with open(story, "wb") as f:
        f.write(b"\0" * 64)
    os.makedirs(session.save_directory, exist_ok=True)
    games = [{"path": story, "title": "Lantern", "format": "zcode", "last_opened": "2026-03-05T14:07:09+00:00"},
             {"path": os.path.join(session.home, "gone.z5"), "title": "Gone", "format": "zcode", "last_opened": ""}]
    with open(os.path.join(session.save_directory, "recent_games.json"), "w", encoding="utf-8") as f:
        json.dump({"version": 1, "games": games}, f)


def scenario_list_chooser(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Recent games")
    chooser = dialog(session, "Recent games", "list chooser", failures)
    if chooser is None:
        return
    row = "Lantern (zcode) \u2014 2026-03-05 14:07:09+00:00"
    if wait_for(lambda: find(chooser, row), 5.0) is None:
        failures.append(f"list chooser: no readable row {row!r}\n{describe_tree(chooser)}")
    if find(chooser, "Gone (zcode) \u2014 ") is not None:
        failures.append("list chooser: a game whose file is gone is listed")
    for name in ("Select an item, then choose Open selected.", "Open selected item", "Cancel selection"):
        if find(chooser, name) is None:
            failures.append(f"list chooser: nothing named {name!r}")
    expect_focus(chooser, "Recent games", "list chooser", failures, roles=("table", "tree table"))
    check_window(chooser, "list chooser", failures, session)
    close_with(session, ["Escape"], "Recent games", "list chooser", failures)


def scenario_no_recent_games(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Recent games")
    box = dialog(session, "Recent games", "no recent games", failures)
    if box is None:
        return
    if wait_for(lambda: find(box, "There are no recent games available."), 5.0) is None:
        failures.append(f"no recent games: the box does not say so\n{describe_tree(box)}")
    check_window(box, "no recent games box", failures, session)
    close_with(session, ["Return"], "Recent games", "no recent games", failures)


def scenario_text_entry(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Search all game catalogues")
    title = "Search all game catalogues"
    prompt = "Search title, author, description, filename, or packaged game filename"
    entry = dialog(session, title, "text entry", failures)
    if entry is None:
        return
    if find(entry, title + " contents") is None:
        failures.append(f"text entry: no panel named {title + ' panel'!r}\n{describe_tree(entry)}")
    expect_focus(entry, prompt, "text entry", failures, roles=("text",))
    check_window(entry, "text entry", failures, session)
    session.type("   ")
    session.keys("Return")
    if not session.gone(title):
        failures.append("text entry: Enter did not accept the text")
        return
    box = dialog(session, "Search catalogues", "blank search", failures)
    if box is not None:
        if wait_for(lambda: find(box, "Enter something to search for."), 5.0) is None:
            failures.append(f"blank search: the box does not say so\n{describe_tree(box)}")
        close_with(session, ["Return"], "Search catalogues", "blank search", failures)


def scenario_text_viewers(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    for keys, title in ((["shift+F1"], "Keystroke help"), (["alt+h", "a"], "About Quillmere")):
        session.keys(*keys)
        viewer = dialog(session, title, "text viewer", failures)
        if viewer is None:
            continue
        expect_focus(viewer, title, f"text viewer {title!r}", failures, roles=("text",))
        check_window(viewer, f"text viewer {title!r}", failures, session)
        close_with(session, ["Escape"], title, f"text viewer {title!r}", failures)


def scenario_settings_and_aliases(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Settings")
    settings = dialog(session, "Settings", "settings dialog", failures)
    if settings is not None:
        expect_focus(settings, "Use application speech", "settings dialog", failures, roles=("check box",))
        check_window(settings, "settings dialog", failures, session)
        close_with(session, ["Escape"], "Settings", "settings dialog", failures)
    session.keys("alt+g", "a")
    aliases = dialog(session, "Command aliases", "alias dialog", failures)
    if aliases is not None:
        expect_focus(aliases, "Command aliases", "alias dialog", failures, roles=("table", "tree table"))
        check_window(aliases, "alias dialog", failures, session)
        close_with(session, ["Escape"], "Command aliases", "alias dialog", failures)


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def editable(obj):
    try:
        return obj.getState().contains(pyatspi.STATE_EDITABLE)
    except Exception:
        return None


def write_recent_games(session, story, story_format="zcode"):
    os.makedirs(session.save_directory, exist_ok=True)
    games = [{"path": story, "title": os.path.splitext(os.path.basename(story))[0], "format": story_format,
              "last_opened": "2026-03-05T14:07:09+00:00"}]
    with open(os.path.join(session.save_directory, "recent_games.json"), "w", encoding="utf-8") as f:
        json.dump({"version": 1, "games": games}, f)


# The two-room game's engine says when it waits for a command: the input is
# then named for line input, and the status window shows the room.
GAME_LINE_INPUT = "Game command input."
TWO_ROOMS_STATUS = "Entrance Hall Score: 0 Moves: 0"
INFORM6 = "/usr/bin/inform6"
INFORM6_LIBRARY = "/usr/share/inform6/library"
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def prepare_two_rooms(session):
    """The two-room test game, compiled with Debian's inform6, first among the recent games."""
    engine = os.path.join(os.path.dirname(session.binary), "engines", "dfrotz")
    if not (os.path.exists(INFORM6) and os.path.isdir(INFORM6_LIBRARY) and os.path.exists(engine)):
        session.skipped = "inform6, the Inform 6 library or dfrotz is not installed"
        return
    story = os.path.join(session.home, "two_rooms.z5")
    subprocess.run([INFORM6, "+" + INFORM6_LIBRARY, os.path.join(FIXTURES, "games", "two_rooms.inf"), story],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    write_recent_games(session, story)


# A Z-machine interpreter that asks for a line and then for a single key,
# reporting both on its protocol stream.
INPUT_MODES_SCRIPT = """\
out A room for the input modes.
event {"type":"window","lines":["Mode Room   Score: 0"]}
event {"type":"prompt","mode":"line"}
raw >
read
out You typed: $LINE.
event {"type":"prompt","mode":"char"}
key
"""


def prepare_fake_frotz_game(session, story_name, script):
    """A copy of the program whose Z-machine interpreter is the fake one of the
    tests, with a story playing `script` first among the recent games."""
    build = os.path.dirname(session.binary)
    fake = os.path.join(build, "tools", "fake_frotz")
    if not os.path.exists(fake):
        session.skipped = "the fake interpreter has not been built"
        return
    program = os.path.join(session.home, "program")
    os.makedirs(os.path.join(program, "engines"))
    shutil.copy2(session.binary, os.path.join(program, "quillmere"))
    os.symlink(fake, os.path.join(program, "engines", "dfrotz"))
    session.binary = os.path.join(program, "quillmere")
    story = os.path.join(session.home, story_name)
    with open(story, "w", encoding="utf-8") as f:
        f.write(script)
    write_recent_games(session, story)


def prepare_input_modes(session):
    prepare_fake_frotz_game(session, "modes.z5", INPUT_MODES_SCRIPT)


def open_first_recent_game(session, frame, label, failures):
    if not expect_focus(frame, "Z-machine games", f"home before {label}", failures):
        return False
    press_home_button(session, "Recent games")
    chooser = dialog(session, "Recent games", f"{label}: recent games", failures)
    if chooser is None:
        return False
    session.keys("Return")
    if not session.gone("Recent games"):
        failures.append(f"{label}: Enter did not open the recent game")
        return False
    return expect_panel(frame, "Game screen", label, failures)


def quit_to_home(session, frame, quit, label, failures):
    quit()
    box = dialog(session, "Quit game", f"{label}: quit", failures)
    if box is None:
        return
    if wait_for(lambda: find(box, "Quit the current game and return to the home screen?"), 5.0) is None:
        failures.append(f"{label}: the quit box does not ask\n{describe_tree(box)}")
    check_window(box, f"{label}: quit box", failures, session)
    close_with(session, ["Return"], "Quit game", f"{label}: quit", failures)
    if expect_panel(frame, "Choose game format", f"{label}: after quitting", failures):
        expect_focus(frame, "Z-machine games", f"{label}: after quitting", failures, roles=("push button",))


def scenario_game_screen(session, failures):
    label = "game screen"
    frame = main_frame(session, failures)
    if frame is None or not open_first_recent_game(session, frame, label, failures):
        return
    # The engine says that it waits for a command, and the input is named so.
    expect_focus(frame, GAME_LINE_INPUT, label, failures, roles=("text",))
    for name in (GAME_LINE_INPUT, "Status.", "Status. Read only.", "Output."):
        if find(frame, name) is None:
            failures.append(f"{label}: nothing named {name!r}\n{describe_tree(frame)}")
    status = find(frame, "Status. Read only.", "text")
    if status is not None and wait_for(lambda: text_of(status) == TWO_ROOMS_STATUS, 10.0) is None:
        failures.append(f"{label}: the status line reads {text_of(status)!r}")
    if status is not None and editable(status):
        failures.append(f"{label}: the status line is editable")
    # The choices are hidden until the game offers some.
    if find(frame, "Available hyperlink choices. Press Enter to activate the selected choice.") is not None:
        choices = find(frame, "Available hyperlink choices. Press Enter to activate the selected choice.")
        if choices.getState().contains(pyatspi.STATE_SHOWING):
            failures.append(f"{label}: the choices list shows without choices")
    output = find(frame, "Output.", "text")
    opening = "You have come to the old house at last."
    if output is None or wait_for(lambda: opening in text_of(output), 20.0) is None:
        failures.append(f"{label}: the output does not show the opening text: {text_of(output) if output else None!r}")
        return
    print(f"ok: {label}: the output shows the opening text")
    check_window(frame, label, failures, session)
    session.type("look")
    session.keys("Return")
    room = "> look\nEntrance Hall\nYou stand in a draughty entrance hall."
    if wait_for(lambda: room in text_of(output), 20.0) is None:
        failures.append(f"{label}: 'look' did not show the room again: {text_of(output)!r}")
    else:
        print(f"ok: {label}: 'look' shows the room again")
    expect_focus(frame, GAME_LINE_INPUT, f"{label} after a command", failures, roles=("text",))
    check_window(frame, f"{label} after look", failures, session)
    # Tab walks input and output, F6 adds the status line; both wrap round.
    steps = [("Tab", "Output."), ("Tab", GAME_LINE_INPUT), ("shift+Tab", "Output."), ("F6", GAME_LINE_INPUT),
             ("F6", "Status. Read only."), ("F6", "Output."), ("shift+F6", "Status. Read only."),
             ("shift+F6", GAME_LINE_INPUT)]
    for key, name in steps:
        session.keys(key)
        expect_focus(frame, name, f"{label}: {key} lands on {name}", failures, roles=("text",))
    # The command quit is the player's own: it asks, then returns home.
    quit_to_home(session, frame, lambda: (session.type("quit"), session.keys("Return")), label, failures)


def scenario_input_modes(session, failures):
    label = "input modes"
    frame = main_frame(session, failures)
    if frame is None or not open_first_recent_game(session, frame, label, failures):
        return
    line = wait_for(lambda: find(frame, "Game command input.", "text"), 20.0)
    if line is None:
        failures.append(f"{label}: no input named for line input\n{describe_tree(frame)}")
        return
    if not editable(line):
        failures.append(f"{label}: the command input is not editable")
    expect_focus(frame, "Game command input.", f"{label}: line", failures, roles=("text",))
    status = find(frame, "Status. Read only.", "text")
    if status is None or wait_for(lambda: text_of(status) == "Mode Room Score: 0", 10.0) is None:
        failures.append(f"{label}: the status line reads {text_of(status) if status else None!r}")
    check_window(frame, f"{label}: line", failures, session)
    session.type("look")
    session.keys("Return")
    key = wait_for(lambda: find(frame, "Single key input. Press the requested key.", "text"), 20.0)
    if key is None:
        failures.append(f"{label}: no input named for single-key input\n{describe_tree(frame)}")
        return
    if editable(key):
        failures.append(f"{label}: the single-key input is editable")
    expect_focus(frame, "Single key input. Press the requested key.", f"{label}: char", failures, roles=("text",))
    output = find(frame, "Output.", "text")
    if output is None or "You typed: look." not in text_of(output):
        failures.append(f"{label}: the output lacks the game's answer: {text_of(output) if output else None!r}")
    check_window(frame, f"{label}: char", failures, session)
    quit_to_home(session, frame, lambda: session.keys("ctrl+q"), label, failures)


def scenario_catalogue_list(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    session.keys("Return")
    if not expect_focus(frame, "Open a game from this computer", "Z-machine screen", failures):
        return
    session.keys("Tab", "Return")
    title = "Please choose a game you wish to play."
    chooser = dialog(session, title, "catalogue list", failures)
    if chooser is None:
        return
    # The shipped Z-machine catalogue, sorted by title.
    row = "9:05, by Adam Cadre: An ordinary morning and a ringing telephone. Very short; a good first game."
    if wait_for(lambda: find(chooser, row), 5.0) is None:
        failures.append(f"catalogue list: no readable row {row!r}\n{describe_tree(chooser)}")
    expect_focus(chooser, title, "catalogue list", failures, roles=("table", "tree table"))
    check_window(chooser, "catalogue list", failures, session)
    close_with(session, ["Escape"], title, "catalogue list", failures)
    expect_focus(frame, "Choose a game from the catalogue", "after the catalogue list", failures)


def prepare_hand_edited_settings(session):
    os.makedirs(session.save_directory, exist_ok=True)
    with open(os.path.join(session.save_directory, "settings.json"), "w", encoding="utf-8") as f:
        json.dump({"status_speech_mode": "sometimes", "maximum_repeat": 9000,
                   "custom_aliases": {"Look": "look around\nexamine me"}}, f)


def read_settings(session):
    with open(os.path.join(session.save_directory, "settings.json"), encoding="utf-8") as f:
        return json.load(f)


# The settings dialog's controls in their tab order.
SETTINGS_CONTROLS = [
    ("Use application speech", ("check box",)),
    ("Speak prompts", ("check box",)),
    # The choice's own button takes the focus, out of the tree: it is heard.
    ("Status speech", ("combo box", "toggle button")),
    ("Automatically save transcripts while playing", ("check box",)),
    ("Maximum command multiplier", ("spin button", "text")),
]


def scenario_settings_walk(session, failures):
    """A hand-edited file with an unknown status mode and a repeat count out of range."""
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Settings")
    settings = dialog(session, "Settings", "hand-edited settings", failures)
    if settings is None:
        return
    for i, (name, roles) in enumerate(SETTINGS_CONTROLS):
        if i:
            session.keys("Tab")
        expect_focus(settings, name, "hand-edited settings", failures, roles=roles)
    combo = find(settings, "Status speech", "combo box")
    if combo is None:
        failures.append("hand-edited settings: no combo box named 'Status speech'")
    elif wait_for(lambda: find(combo, "Speak status when it changes", "menu item"), 5.0) is None:
        failures.append("hand-edited settings: the status choice lists no entry for changes")
    spin = find(settings, "Maximum command multiplier", "spin button")
    if spin is not None and spin.queryValue().currentValue != 500:
        failures.append(f"hand-edited settings: the multiplier shows {spin.queryValue().currentValue}, expected 500")
    check_window(settings, "hand-edited settings", failures, session)
    # Space on the first check box, then Enter for OK: the file is written at once.
    session.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space", "Return")
    if not session.gone("Settings"):
        failures.append("hand-edited settings: Enter did not end the dialog")
        return
    stored = wait_for(lambda: (lambda s: s if s.get("application_speech") is False else None)(read_settings(session)),
                      5.0)
    if stored is None:
        failures.append(f"hand-edited settings: OK did not store the change: {read_settings(session)}")
    elif (stored.get("status_speech_mode"), stored.get("maximum_repeat")) != ("changes", 500):
        failures.append(f"hand-edited settings: stored {stored}")
    elif stored.get("custom_aliases") != {"Look": "look around\nexamine me"}:
        failures.append(f"hand-edited settings: the aliases changed: {stored}")
    else:
        print("ok: hand-edited settings: stored as shown")


def scenario_alias_editing(session, failures):
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    session.keys("alt+g", "a")
    aliases = dialog(session, "Command aliases", "alias editing", failures)
    if aliases is None:
        return
    if wait_for(lambda: find(aliases, "look around; examine me"), 5.0) is None:
        failures.append(f"alias editing: the stored alias is not readable\n{describe_tree(aliases)}")
    for name in ("Aliases may include * fields. Use %1, %2 and so on in the replacement. Example: p * in * becomes "
                 "put %1 in %2.",
                 "Add or edit alias", "Remove alias"):
        if find(aliases, name) is None:
            failures.append(f"alias editing: nothing named {name!r}")
    session.keys("Tab")
    if not expect_focus(aliases, "Add or edit alias", "alias editing", failures, roles=("push button",)):
        return
    session.keys("Return")
    key = dialog(session, "Alias", "alias key prompt", failures)
    if key is None:
        return
    expect_focus(key, "Enter the alias or pattern. Use * for variable text.", "alias key prompt", failures,
                 roles=("text",))
    check_window(key, "alias key prompt", failures, session)
    session.type("  Go North ")
    session.keys("Return")
    commands = dialog(session, "Commands for alias", "alias commands prompt", failures)
    if commands is None:
        return
    prompt = ("Enter the replacement command or commands. Use %1, %2 and so on for captured * fields. "
              "Put separate commands on separate lines.")
    expect_focus(commands, prompt, "alias commands prompt", failures, roles=("text",))
    check_window(commands, "alias commands prompt", failures, session)
    session.type("n")
    session.keys("Return")
    session.type("e")
    # The toolkit puts Cancel before OK.
    session.keys("Tab", "Tab")
    if not expect_focus(commands, "OK", "alias commands prompt", failures, roles=("push button",)):
        return
    session.keys("Return")
    if not session.gone("Commands for alias"):
        failures.append("alias commands prompt: Tab and Enter did not accept it")
        return
    if wait_for(lambda: find(aliases, "go north") and find(aliases, "n; e"), 5.0) is None:
        failures.append(f"alias editing: the new alias is not listed\n{describe_tree(aliases)}")
    else:
        print("ok: alias editing: the new alias is listed")
    check_window(aliases, "alias dialog after editing", failures, session)
    close_with(session, ["Escape"], "Command aliases", "alias editing", failures)
    if read_settings(session).get("custom_aliases") != {"Look": "look around\nexamine me"}:
        failures.append(f"alias editing: Escape stored the changes: {read_settings(session)}")


def scenario_search_and_history(session, failures):
    label = "search and history"
    frame = main_frame(session, failures)
    if frame is None or not open_first_recent_game(session, frame, label, failures):
        return
    output = wait_for(lambda: find(frame, "Output.", "text"), 10.0)
    if output is None or wait_for(lambda: "You have come to the old house at last." in text_of(output), 20.0) is None:
        failures.append(f"{label}: the game did not start")
        return
    session.type("look")
    session.keys("Return")
    if wait_for(lambda: "> look\n" in text_of(output), 20.0) is None:
        failures.append(f"{label}: 'look' was not answered: {text_of(output)!r}")
        return

    session.keys("alt+g", "h")
    viewer = dialog(session, "Command history", f"{label}: history viewer", failures)
    if viewer is not None:
        expect_focus(viewer, "Command history", f"{label}: history viewer", failures, roles=("text",))
        shown = find(viewer, "Command history", "text")
        if shown is None or text_of(shown) != "1. look":
            failures.append(f"{label}: the history viewer reads {text_of(shown) if shown else None!r}")
        check_window(viewer, f"{label}: history viewer", failures, session)
        close_with(session, ["Escape"], "Command history", f"{label}: history viewer", failures)

    session.keys("ctrl+f")
    search = dialog(session, "Search transcript", f"{label}: search dialog", failures)
    if search is None:
        return
    if find(search, "Search transcript contents") is None:
        failures.append(f"{label}: no panel named 'Search transcript panel'\n{describe_tree(search)}")
    for name in ("Match all words in any order", "Match capital letters exactly", "Search commands",
                 "Search game output"):
        if find(search, name, "check box") is None:
            failures.append(f"{label}: no check box named {name!r}\n{describe_tree(search)}")
    expect_focus(search, "Words or phrase to find", f"{label}: search dialog", failures, roles=("text",))
    check_window(search, f"{label}: search dialog", failures, session)
    session.type("draughty")
    session.keys("Return")
    if not session.gone("Search transcript"):
        failures.append(f"{label}: Enter did not start the search")
        return
    results = dialog(session, "Search results for draughty", f"{label}: results", failures)
    if results is None:
        return
    def rows():
        names = [obj.name for obj, _ in walk(results) if obj.getRoleName() == "table cell"]
        return names if len(names) == 2 else None

    names = wait_for(rows, 5.0)
    if names is None or not names[0].startswith("Turn 1: ") or \
            names[1] != "Turn 2: > look Entrance Hall You stand in a draughty entrance hall. A narrow passage leads north.":
        failures.append(f"{label}: the results do not list turns 1 and 2\n{describe_tree(results)}")
    expect_focus(results, "Search results for draughty", f"{label}: results", failures, roles=("table", "tree table"))
    check_window(results, f"{label}: results", failures, session)
    session.keys("Down", "Return")
    turn = dialog(session, "Transcript search result", f"{label}: chosen turn", failures)
    if turn is None:
        return
    expect_focus(turn, "Transcript search result", f"{label}: chosen turn", failures, roles=("text",))
    shown = find(turn, "Transcript search result", "text")
    if shown is None or not text_of(shown).startswith("> look\n\nEntrance Hall\nYou stand in a draughty entrance hall."):
        failures.append(f"{label}: the chosen turn reads {text_of(shown) if shown else None!r}")
    check_window(turn, f"{label}: chosen turn", failures, session)
    close_with(session, ["Escape"], "Transcript search result", f"{label}: chosen turn", failures)
    expect_focus(frame, GAME_LINE_INPUT, f"{label}: back in the game", failures, roles=("text",))


def prepare_two_rooms_and_a_save(session):
    prepare_two_rooms(session)
    if session.skipped:
        return
    with open(os.path.join(session.save_directory, "kept.sav"), "wb") as f:
        f.write(b"an earlier save")


def start_two_rooms(session, label, failures):
    """The game screen with the two-room game's opening shown, or None."""
    frame = main_frame(session, failures)
    if frame is None or not open_first_recent_game(session, frame, label, failures):
        return None
    output = wait_for(lambda: find(frame, "Output.", "text"), 10.0)
    if output is None or wait_for(lambda: "You have come to the old house at last." in text_of(output), 20.0) is None:
        failures.append(f"{label}: the game did not start")
        return None
    if not expect_focus(frame, GAME_LINE_INPUT, f"{label}: the game screen", failures, roles=("text",)):
        return None
    return frame


def scenario_open_game_dialog(session, failures):
    label = "open-game dialog"
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    session.keys("Return")
    if not expect_focus(frame, "Open a game from this computer", f"{label}: Z-machine screen", failures):
        return
    session.keys("Return")
    title = "Please choose the game to open."
    chooser = dialog(session, title, label, failures)
    if chooser is None:
        return
    if chooser.getRoleName() != "file chooser":
        failures.append(f"{label}: {title!r} is a {chooser.getRoleName()}, not a file chooser")
    expect_focus(chooser, "Files", label, failures, roles=("table",))
    check_window(chooser, label, failures, session)
    # Typing opens the toolkit's location field, made only now.
    session.type("/t")
    expect_focus(chooser, FILE_NAME_FIELD, f"{label}: typing a path", failures, roles=("text",))
    check_window(chooser, f"{label} with the location field", failures)
    # The first Escape may only close the field's list of completions.
    session.keys("Escape")
    if not session.gone(title, 3.0):
        close_with(session, ["Escape"], title, label, failures)
    expect_focus(frame, "Open a game from this computer", f"after the {label}", failures, roles=("push button",))


def scenario_save_transcript(session, failures):
    label = "save-transcript dialog"
    frame = start_two_rooms(session, label, failures)
    if frame is None:
        return
    session.keys("ctrl+t")
    chooser = dialog(session, "Save transcript", label, failures)
    if chooser is None:
        return
    # The save dialog opens on its file-name field, which is read by its name.
    if not expect_focus(chooser, FILE_NAME_FIELD, label, failures, roles=("text",)):
        return
    field = find(chooser, FILE_NAME_FIELD, "text")
    if field is None or text_of(field) != "two_rooms transcript.txt":
        failures.append(f"{label}: the file-name field reads {text_of(field) if field else None!r}")
    check_window(chooser, label, failures, session)
    expect_focus(chooser, FILE_NAME_FIELD, f"{label} after the Tab cycle", failures, roles=("text",))
    session.keys("Return")
    if not session.gone("Save transcript"):
        failures.append(f"{label}: Enter did not save")
        return
    saved = os.path.join(session.save_directory, "two_rooms transcript.txt")
    text = wait_for(lambda: open(saved, encoding="utf-8").read(), 5.0)
    if not text or "You have come to the old house at last." not in text:
        failures.append(f"{label}: the transcript file holds {text!r}")
    else:
        print(f"ok: {label}: the transcript is saved")
    expect_focus(frame, GAME_LINE_INPUT, f"after the {label}", failures, roles=("text",))


def scenario_save_and_restore(session, failures):
    label = "save and restore"
    frame = start_two_rooms(session, label, failures)
    if frame is None:
        return
    question = "What would you like to name your game?"
    session.keys("ctrl+s")
    entry = dialog(session, question, f"{label}: save name", failures)
    if entry is None:
        return
    expect_focus(entry, question, f"{label}: save name", failures, roles=("text",))
    check_window(entry, f"{label}: save name", failures, session)
    session.type("kept")
    session.keys("Return")
    if not session.gone(question):
        failures.append(f"{label}: Enter did not take the save name")
        return
    box = dialog(session, "Confirm overwrite", f"{label}: overwrite", failures)
    if box is None:
        return
    if wait_for(lambda: find(box, "kept.sav already exists. Overwrite it?"), 5.0) is None:
        failures.append(f"{label}: the overwrite question does not ask\n{describe_tree(box)}")
    expect_focus(box, "Yes", f"{label}: overwrite question", failures, roles=("push button",))
    check_window(box, f"{label}: overwrite question", failures, session)
    # No: the earlier save stays as it was.
    close_with(session, ["Escape"], "Confirm overwrite", f"{label}: overwrite", failures)
    with open(os.path.join(session.save_directory, "kept.sav"), "rb") as f:
        if f.read() != b"an earlier save":
            failures.append(f"{label}: refusing to overwrite changed the save")
    expect_focus(frame, GAME_LINE_INPUT, f"{label}: after refusing", failures, roles=("text",))

    session.keys("ctrl+r")
    title = "Please choose a save file."
    chooser = dialog(session, title, f"{label}: restore chooser", failures)
    if chooser is None:
        return
    if wait_for(lambda: find(chooser, "kept.sav"), 5.0) is None:
        failures.append(f"{label}: the restore chooser does not list kept.sav\n{describe_tree(chooser)}")
    expect_focus(chooser, title, f"{label}: restore chooser", failures, roles=("table", "tree table"))
    check_window(chooser, f"{label}: restore chooser", failures, session)
    close_with(session, ["Escape"], title, f"{label}: restore chooser", failures)
    expect_focus(frame, GAME_LINE_INPUT, f"{label}: after the restore chooser", failures, roles=("text",))


def scenario_command_palette(session, failures):
    label = "command palette"
    frame = start_two_rooms(session, label, failures)
    if frame is None:
        return
    session.keys("alt+Return")
    categories = dialog(session, "Command category", label, failures)
    if categories is None:
        return
    for name in ("Movement", "Looking", "Objects", "Actions", "Conversation"):
        if wait_for(lambda: find(categories, name), 5.0) is None:
            failures.append(f"{label}: no category {name!r}\n{describe_tree(categories)}")
    expect_focus(categories, "Command category", label, failures, roles=("table", "tree table"))
    check_window(categories, f"{label}: categories", failures, session)
    session.keys("Down", "Return")
    commands = dialog(session, "Looking", f"{label}: commands", failures)
    if commands is None:
        return
    expect_focus(commands, "Looking", f"{label}: commands", failures, roles=("table", "tree table"))
    check_window(commands, f"{label}: commands", failures, session)
    session.keys("Return")
    if not session.gone("Looking"):
        failures.append(f"{label}: Enter did not choose the command")
        return
    expect_focus(frame, GAME_LINE_INPUT, f"{label}: back in the game", failures, roles=("text",))
    line = find(frame, GAME_LINE_INPUT, "text")
    if line is None or text_of(line) != "look":
        failures.append(f"{label}: the input line reads {text_of(line) if line else None!r}, not 'look'")


def scenario_exit_question(session, failures):
    label = "exit question"
    frame = start_two_rooms(session, label, failures)
    if frame is None:
        return
    question = "A game is still running. Close it and exit Quillmere?"
    session.keys("alt+f", "x")
    box = dialog(session, "Exit Quillmere", label, failures)
    if box is None:
        return
    if wait_for(lambda: find(box, question), 5.0) is None:
        failures.append(f"{label}: the box does not ask\n{describe_tree(box)}")
    expect_focus(box, "Yes", label, failures, roles=("push button",))
    check_window(box, label, failures, session)
    # No: the game goes on.
    close_with(session, ["Escape"], "Exit Quillmere", label, failures)
    if find(frame, "Game screen") is None:
        failures.append(f"{label}: refusing to exit left the game screen\n{describe_tree(frame)}")
    expect_focus(frame, GAME_LINE_INPUT, f"{label}: after refusing", failures, roles=("text",))
    # Yes: the program ends.
    session.keys("alt+f", "x")
    if dialog(session, "Exit Quillmere", f"{label}: again", failures) is None:
        return
    session.keys("Return")
    try:
        session.proc.wait(15)
        print(f"ok: {label}: Yes ends the program")
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: Yes did not end the program")


def scenario_catalogue_boxes(session, failures):
    label = "catalogue boxes"
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    # The shipped catalogues name no update address.
    session.keys("Return")
    if not expect_focus(frame, "Open a game from this computer", f"{label}: Z-machine screen", failures):
        return
    session.keys("Tab", "Tab", "Return")
    box = dialog(session, "Catalogue update", f"{label}: no update address", failures)
    if box is None:
        return
    said = "No update address has been configured for the zcode catalogue."
    if wait_for(lambda: any(said in (obj.name or "") for obj, _ in walk(box)), 5.0) is None:
        failures.append(f"{label}: the update box does not say why\n{describe_tree(box)}")
    expect_focus(box, "OK", f"{label}: no update address", failures, roles=("push button",))
    check_window(box, f"{label}: no update address", failures, session)
    close_with(session, ["Return"], "Catalogue update", f"{label}: no update address", failures)
    expect_focus(frame, "Update the game catalogue", f"{label}: after the update box", failures,
                 roles=("push button",))
    # The shipped Glulx catalogue is empty.
    session.keys("Tab", "Return")
    if not expect_focus(frame, "Z-machine games", f"{label}: home", failures):
        return
    press_home_button(session, "Glulx games")
    if not expect_focus(frame, "Open a game from this computer", f"{label}: Glulx screen", failures):
        return
    session.keys("Tab", "Return")
    box = dialog(session, "Catalogue error", f"{label}: empty catalogue", failures)
    if box is None:
        return
    said = "This catalogue contains no games yet. Try updating it first."
    if wait_for(lambda: any(said in (obj.name or "") for obj, _ in walk(box)), 5.0) is None:
        failures.append(f"{label}: the empty catalogue's box does not say so\n{describe_tree(box)}")
    expect_focus(box, "OK", f"{label}: empty catalogue", failures, roles=("push button",))
    check_window(box, f"{label}: empty catalogue", failures, session)
    close_with(session, ["Return"], "Catalogue error", f"{label}: empty catalogue", failures)
    expect_focus(frame, "Choose a game from the catalogue", f"{label}: after the empty catalogue", failures,
                 roles=("push button",))


def creator_hub(session, label, failures):
    """From the home screen by keys: the creator's first window, focused on its first button, or None."""
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return None
    press_home_button(session, "Create a game")
    creator = dialog(session, "Create interactive fiction", label, failures)
    if creator is None or not expect_focus(creator, "New parser or gamebook project", label, failures,
                                           roles=("push button",)):
        return None
    return creator


def new_project_dialog(session, label, failures):
    """From the home screen by keys: the new-project dialog, focused on the project's name, or None."""
    if creator_hub(session, label, failures) is None:
        return None
    session.keys("Return")
    new = dialog(session, "Create a new interactive fiction project", label, failures)
    if new is None or not expect_focus(new, "Project name", f"{label}: new project", failures, roles=("text",)):
        return None
    return new


def scenario_creator_window(session, failures):
    label = "creator window"
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    press_home_button(session, "Create a game")
    creator = dialog(session, "Create interactive fiction", label, failures)
    if creator is None:
        return
    if wait_for(lambda: creator.getState().contains(pyatspi.STATE_ACTIVE), 10.0) is None:
        failures.append(f"{label}: the window did not become the active one")
    else:
        print(f"ok: {label}: the window is the active one")
    expect_focus(creator, "New parser or gamebook project", label, failures, roles=("push button",))
    for name in ("No project is open.", "Open project", "Save project", "Creator status"):
        if find(creator, name) is None:
            failures.append(f"{label}: nothing named {name!r}")
    check_window(creator, label, failures, session)


def prepare_creator_dialog_host(session):
    host = os.path.join(os.path.dirname(session.binary), "tools", "creator_dialog_host")
    if not os.access(host, os.X_OK):
        session.skipped = f"{host} is not built"
        return
    session.binary = host
    session.arguments = ["buttons"]


def scenario_creator_dialog_parts(session, failures):
    label = "creator dialog parts"
    window = dialog(session, "Creator dialog parts", label, failures)
    if window is None:
        return
    expect_focus(window, "Room name", label, failures)
    for name in ("Description", "Other room", "Story title", "Genre", "OK", "Cancel", "Close", "Yes", "No",
                 "Apply", "Help"):
        if find(window, name) is None:
            failures.append(f"{label}: nothing named {name!r}")
    check_window(window, label, failures, session)


def prepare_creator_dialog(which):
    """Shows the dialog host's dialog `which` in place of the program."""

    def prepare(session):
        prepare_creator_dialog_host(session)
        session.arguments = [which]

    return prepare


def expect_label_matching(window, pattern, label, failures):
    """A label whose text, its name, is the whole of `pattern`: a label is read by what it says."""
    for obj, _ in walk(window):
        try:
            if obj.getRoleName() == "label" and re.fullmatch(pattern, " ".join(obj.name.split())):
                print(f"ok: {label}: a label reads {obj.name!r}")
                return obj
        except Exception:
            continue
    failures.append(f"{label}: no label reads /{pattern}/")
    return None


def expect_named(window, names, label, failures, role=None):
    for name in names:
        if (field_named(window, name) if role == "text" else find(window, name, role)) is None:
            failures.append(f"{label}: no {role or 'object'} named {name!r}")
        else:
            print(f"ok: {label}: {role or 'object'} {name!r} is there")


def expect_radio_group(window, names, label, failures):
    """Each radio button of the names a member of one group that lists them in the order shown, as a screen
    reader counts "2 of 3" from it."""
    for name in names:
        button = find(window, name, "radio button")
        if button is None:
            failures.append(f"{label}: no radio button named {name!r}")
            continue
        members = None
        for relation in button.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_MEMBER_OF:
                members = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        if members != list(names):
            failures.append(f"{label}: the group of {name!r} is listed as {members}, not as shown: {list(names)}")
            return
    # The buttons as children of their box, in the order the tree gives them.
    parent = find(window, names[0], "radio button").parent
    children = [parent.getChildAtIndex(i) for i in range(parent.childCount)]
    listed = [child.name for child in children if child is not None and child.getRoleName() == "radio button"]
    if listed != list(names):
        failures.append(f"{label}: the radio buttons are children in the order {listed}, not as shown: {list(names)}")
        return
    print(f"ok: {label}: the radio group is listed as shown: {', '.join(names)}")


def expect_combos(window, names, label, failures):
    """A combo box of each name: a choice and an editable combo box alike carry the name themselves (the screen
    reader is told the focus on the combo box in its field's place)."""
    for name in names:
        combo = find(window, name, "combo box")
        if combo is None:
            failures.append(f"{label}: no combo box named {name!r}")
        else:
            print(f"ok: {label}: combo box {name!r} is there")


def scenario_new_project_dialog(session, failures):
    label = "new project dialog"
    window = dialog(session, "Create a new interactive fiction project", label, failures)
    if window is None:
        return
    expect_focus(window, "Project name", label, failures, roles=("text",))
    expect_named(window, ("Project name", "Author name, optional", "Projects folder"), label, failures, "text")
    expect_named(window, ("Browse for projects folder", "OK", "Cancel"), label, failures, "push button")
    story_types = ("Parser interactive fiction with Inform - players type commands",
                   "Parser interactive fiction with TADS 3 - players type commands",
                   "Choice-based gamebook - players choose presented options")
    expect_named(window, story_types, label, failures, "radio button")
    expect_radio_group(window, story_types, label, failures)
    extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width > 1280:
        failures.append(f"{label}: {extents.width} pixels wide, more than a 1280-pixel screen")
    else:
        print(f"ok: {label}: {extents.width} by {extents.height} pixels")
    screenshot(label)
    check_window(window, label, failures, session)


def scenario_authoring_mode_dialog(session, failures):
    label = "authoring mode dialog"
    window = dialog(session, "Choose authoring mode", label, failures)
    if window is None:
        return
    # GTK focuses the selected radio button of the box, read by its label.
    expect_focus(window, "Intermediate", label, failures, roles=("radio button",))
    expect_named(window, ("Beginner", "Intermediate", "Advanced"), label, failures, "radio button")
    expect_radio_group(window, ("Beginner", "Intermediate", "Advanced"), label, failures)
    expect_named(window, ("OK", "Cancel"), label, failures)
    # The mode's description is read by what it says, not by an internal name.
    expect_label_matching(window, r"\S.*", label, failures)
    screenshot(label)
    check_window(window, label, failures, session)


def scenario_rename_item_dialog(session, failures):
    label = "rename item dialog"
    window = dialog(session, "Rename project item", label, failures)
    if window is None:
        return
    expect_focus(window, "Current name", label, failures, roles=("text",))
    expect_named(window, ("Current name", "New name"), label, failures, "text")
    expect_named(window, ("This conservatively replaces the selected Inform name in source code. Quoted story text "
                          "and bracketed comments are left unchanged.", "OK", "Cancel"), label, failures)
    screenshot(label)
    check_window(window, label, failures, session)


def prepare_exit_code(session):
    # The sanitizer build counts the toolkit's allocations still held at exit
    # (fontconfig's, GTK's) as leaks and would end with its own exit code.
    session.environment["ASAN_OPTIONS"] = "detect_leaks=0"


def prepare_update_offer_host(session):
    host = os.path.join(os.path.dirname(session.binary), "tools", "update_offer_host")
    if not os.access(host, os.X_OK):
        session.skipped = f"{host} is not built"
        return
    session.binary = host
    prepare_exit_code(session)


UPDATE_OFFER_TITLE = ("A New version is available. You are running version 2.1 but version 2.2 is now "
                      "available for download.")


def scenario_update_offer(session, failures):
    label = "update offer"
    window = dialog(session, UPDATE_OFFER_TITLE, label, failures)
    if window is None:
        return
    expect_focus(window, "Changes.", label, failures, roles=("text",))
    changes = find(window, "Changes.", "text")
    if changes is None or not text_of(changes).startswith("Fixed a crash when a saved game is restored."):
        failures.append(f"{label}: the changes field reads {text_of(changes) if changes else None!r}")
    expect_named(window, ("Update now", "Skip", "Subscribe to the updates and new releases newsletter"), label,
                 failures, "push button")
    screenshot(label)
    check_window(window, label, failures, session)
    # The tab cycle ends where it began, on the changes field; Skip is the
    # second button after it.
    expect_focus(window, "Changes.", f"{label}: after the Tab cycle", failures, roles=("text",))
    session.keys("Tab", "Tab")
    expect_focus(window, "Skip", label, failures, roles=("push button",))
    # The host ends once the offer has closed: 0 when it left the check idle.
    session.keys("Return")
    try:
        code = session.proc.wait(15)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: Skip did not close the offer")
        return
    if code != 0:
        failures.append(f"{label}: after Skip the host ended with {code}, not 0 (the offer closed, the check idle)")
    else:
        print(f"ok: {label}: Skip closes the offer and leaves the check idle")


def scenario_update_check_off(session, failures):
    """Built without an update service, the program starts no check that could keep it running."""
    label = "closing without an update check"
    frame = main_frame(session, failures)
    if frame is None or not expect_focus(frame, "Z-machine games", "home", failures):
        return
    session.keys("alt+f", "x")
    try:
        code = session.proc.wait(15)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: closing the main window did not end the program")
        return
    if code != 0:
        failures.append(f"{label}: the program ended with {code}, not 0")
    else:
        print(f"ok: {label}: the program ends with 0")
def expect_states(window, name, role, wanted, unwanted, label, failures):
    """The object named `name` of `role` has every state of `wanted` and none of `unwanted`."""
    obj = find(window, name, role)
    if obj is None:
        failures.append(f"{label}: no {role} named {name!r}")
        return
    states = obj.getState()
    missing = [pyatspi.stateToString(s) for s in wanted if not states.contains(s)]
    extra = [pyatspi.stateToString(s) for s in unwanted if states.contains(s)]
    if missing or extra:
        failures.append(f"{label}: {role} {name!r} lacks {missing} or has {extra}")
    else:
        print(f"ok: {label}: {role} {name!r} has the states it should")


def host_answer(session, keys, expected, label, failures):
    """Keys end the dialog host's dialog; it exits 0 for OK, 1 for Cancel."""
    session.keys(*keys)
    try:
        code = session.proc.wait(10)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: {'+'.join(keys)} did not end the dialog")
        return
    answer = {0: "OK", 1: "Cancel"}.get(code, f"exit code {code}")
    if answer != expected:
        failures.append(f"{label}: {'+'.join(keys)} ended the dialog with {answer}, expected {expected}")
    else:
        print(f"ok: {label}: {'+'.join(keys)} ends the dialog with {expected}")


def place_wizard(session, failures, label, title, first, texts=(), combos=(), others=()):
    """A place wizard from the dialog host: its fields named, the focus on the first, the Tab round."""
    window = dialog(session, title, label, failures)
    if window is None:
        return None
    expect_focus(window, first, label, failures, roles=("text",))
    expect_named(window, texts, label, failures, "text")
    expect_combos(window, combos, label, failures)
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    expect_named(window, others, label, failures)
    # The window manager puts an ownerless dialog's corner in the middle of
    # the screen, where a tall form runs off the screenshot.
    subprocess.run(["xdotool", "search", "--name", f"^{re.escape(title)}$", "windowmove", "0", "0"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    check_window(window, label, failures, session)
    return window


def scenario_room_wizard(session, failures):
    label = "room wizard"
    window = place_wizard(session, failures, label, "Add a room", "Room name",
                          texts=("Room name", "Room description", "Connected room, optional"),
                          combos=("Direction from this room to the connected room, optional",
                                  "Connected room, optional"),
                          others=("Room details",))
    if window is not None:
        host_answer(session, ["Return"], "OK", label, failures)


def scenario_room_edit_wizard(session, failures):
    label = "room edit wizard"
    window = place_wizard(session, failures, label, "Edit room", "Room name",
                          texts=("Room name", "Room description", "Connected room, optional"),
                          combos=("Direction from this room to the connected room, optional",
                                  "Connected room, optional"))
    if window is None:
        return
    # The edited room's name is read and reached by the keyboard, not changed.
    expect_states(window, "Room name", "text", [pyatspi.STATE_FOCUSABLE], [pyatspi.STATE_EDITABLE], label, failures)
    expect_states(window, "Room description", "text", [pyatspi.STATE_EDITABLE], [], label, failures)


def scenario_direction_wizard(session, failures):
    label = "direction wizard"
    window = place_wizard(session, failures, label, "Add custom directions", "Direction name",
                          texts=("Direction name", "Opposite direction name",
                                 "Short commands or aliases for the direction, optional; separate with commas",
                                 "Short commands or aliases for the opposite direction, optional; separate with "
                                 "commas"),
                          others=("Custom direction details",
                                  "Inform directions come in opposite pairs. For example, port / starboard, "
                                  "turnwise / widdershins, or toward pub / away from pub."))
    if window is not None:
        host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_connection_wizard(session, failures):
    label = "connection wizard"
    place_wizard(session, failures, label, "Connect two rooms", "First room",
                 texts=("First room", "Second room"),
                 combos=("First room", "Direction from the first room to the second room", "Second room"),
                 others=("Room connection details",
                         "Inform automatically understands the reverse direction where one exists. "
                         "For example, north also creates the matching south connection."))


def scenario_door_wizard(session, failures):
    label = "door wizard"
    window = place_wizard(session, failures, label, "Add a door", "Door name",
                          texts=("Door name", "Door description, optional", "First room", "Second room",
                                 "Key that unlocks the door, optional"),
                          combos=("First room", "Direction from the first room through the door", "Second room",
                                  "Key that unlocks the door, optional"),
                          others=("Door details", "Initial door state"))
    if window is None:
        return
    expect_named(window, ("Closed", "Open", "Locked"), label, failures, "radio button")
    expect_radio_group(window, ("Closed", "Open", "Locked"), label, failures)
    expect_states(window, "Closed", "radio button", [pyatspi.STATE_CHECKED], [], label, failures)
    expect_states(window, "Locked", "radio button", [], [pyatspi.STATE_CHECKED], label, failures)
    screenshot(label)


def check_list_rows(table):
    """(name, checked) for each row of a check list: its toggle cell, then its named text cell."""
    rows = []
    previous = None
    for i in range(table.childCount):
        cell = table.getChildAtIndex(i)
        if cell is None or cell.getRoleName() != "table cell":
            continue
        if cell.name and previous is not None:
            rows.append((cell.name, previous.getState().contains(pyatspi.STATE_CHECKED)))
        previous = cell
    return rows


def scenario_region_wizard(session, failures):
    label = "region wizard"
    window = place_wizard(session, failures, label, "Add a region", "Region name", texts=("Region name",),
                          others=("Region details",
                                  "You can create an empty region now and add rooms to it later in the source."))
    if window is None:
        return
    table = find(window, "Rooms in this region", "table")
    if table is None:
        failures.append(f"{label}: no table named 'Rooms in this region'\n{describe_tree(window)}")
        return
    expected = [("Kitchen", False), ("Hall", False), ("Cellar", False)]
    if check_list_rows(table) != expected:
        failures.append(f"{label}: the rows read {check_list_rows(table)}, expected {expected}")
    else:
        print(f"ok: {label}: the rows are named, none checked")
    # Space in the list ticks the row under the cursor, and the row says so.
    session.keys("Tab")
    expect_focus(window, "Rooms in this region", f"{label}, the room list", failures, roles=("table",))
    session.keys("Down", "space")
    expected = [("Kitchen", False), ("Hall", True), ("Cellar", False)]
    if wait_for(lambda: check_list_rows(table) == expected, 5.0) is None:
        failures.append(f"{label}: after Down and Space the rows read {check_list_rows(table)}, expected {expected}")
    else:
        print(f"ok: {label}: Space ticks the row and it reads as checked")
    host_answer(session, ["Escape"], "Cancel", label, failures)
def table_cell(table_object, row, column):
    """The text a screen reader reads in one cell of a table."""
    cell = table_object.queryTable().getAccessibleAt(row, column)
    if cell is None:
        return None
    return cell.name or text_of(cell)


def expect_cells(window, table_name, expected, label, failures):
    """expected: {(row, column): text}; the table must read each cell so."""
    table = find(window, table_name, "tree table") or find(window, table_name, "table")
    if table is None:
        failures.append(f"{label}: no table named {table_name!r}")
        return
    for (row, column), want in expected.items():
        try:
            got = table_cell(table, row, column)
        except Exception as e:
            got = f"(unreadable: {e})"
        if (got or "") != want:
            failures.append(f"{label}: {table_name!r} row {row} column {column} reads {got!r}, expected {want!r}")
        else:
            print(f"ok: {label}: {table_name!r} row {row} column {column} reads {want!r}")


def close_by_escape(session, window, name, label, failures):
    session.keys("Escape")
    # The dialog host ends with its dialog, and its windows leave the bus with it.
    if wait_for(lambda: session.proc.poll() is not None or session.gone(name, 0.2), 10.0) is None:
        failures.append(f"{label}: Escape did not close {name!r}")
    else:
        print(f"ok: {label}: Escape closed it")


def scenario_build_results_dialog(session, failures):
    label = "build results dialog"
    window = dialog(session, "Build Results", label, failures)
    if window is None:
        return
    expect_focus(window, "Compiler problems", label, failures)
    expect_named(window, ("Complete compiler output", "Close"), label, failures)
    # The summary is read by what it says.
    expect_label_matching(window, r"\d+ errors?, \d+ warnings?, and \d+ notices?\.", label, failures)
    expect_cells(window, "Compiler problems",
                 {(0, 0): "Error", (0, 1): "17", (0, 2): 'No such constant as "Celar"', (2, 1): "",
                  (2, 2): "Compiled with 1 error (no output)"}, label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    close_by_escape(session, window, "Build Results", label, failures)


def scenario_story_health_dialog(session, failures):
    label = "story health dialog"
    window = dialog(session, "Story Health", label, failures)
    if window is None:
        return
    expect_focus(window, "Story Health results", label, failures)
    expect_cells(window, "Story Health results",
                 {(0, 0): "Warning", (0, 1): "World", (0, 2): "4", (0, 3): "The Hall has no exits.",
                  (1, 0): "Notice"}, label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    explanation = find(window, "Selected Story Health explanation", "text")
    first = text_of(explanation) if explanation else None
    if first != "The Hall has no exits.\n\nSuggestion: Connect it to another room.":
        failures.append(f"{label}: the explanation reads {first!r}")
    expect_focus(window, "Story Health results", label, failures)
    session.keys("Down")
    second = wait_for(lambda: (lambda t: t if t != first else None)(text_of(explanation)), 5.0) if explanation else None
    if second != "The story has no test command.":
        failures.append(f"{label}: after Down the explanation reads {second!r}")
    else:
        print(f"ok: {label}: the explanation follows the selection")
    close_by_escape(session, window, "Story Health", label, failures)


def scenario_world_map_dialog(session, failures):
    label = "world map dialog"
    window = dialog(session, "World map", label, failures)
    if window is None:
        return
    expect_focus(window, "Room connections", label, failures)
    expect_named(window, ("Rooms with no discovered connection", "OK"), label, failures)
    expect_label_matching(window, r"\d+ rooms?, \d+ discovered connections?, and \d+ rooms? with no "
                                  r"discovered connection\.", label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    close_by_escape(session, window, "World map", label, failures)


class StatusChanges:
    """The text changes a screen reader hears from one named status line."""

    def __init__(self, name):
        self.name = name
        self.heard = []
        self._listener = self._event
        pyatspi.Registry.registerEventListener(self._listener, "object:text-changed:insert",
                                               "object:property-change:accessible-name")

    def _event(self, event):
        try:
            if event.source.name == self.name or event.source.getRoleName() == "status bar":
                self.heard.append(text_of(event.source))
        except Exception:
            pass

    def wait_for_text(self, text, timeout=5.0):
        return wait_for(lambda: text if (pump() or True) and text in self.heard else None, timeout)

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._listener, "object:text-changed:insert",
                                                 "object:property-change:accessible-name")


def scenario_search_project_dialog(session, failures):
    label = "project search dialog"
    window = dialog(session, "Search project", label, failures)
    if window is None:
        return
    expect_focus(window, "Search for", label, failures, roles=("text",))
    expect_named(window, ("Search project", "Search results", "Search status", "OK"), label, failures)
    status = StatusChanges("Search status")
    try:
        for typed, heard in (("lantern", "0 matches found."), ("   ", "Enter something to search for."),
                             ("pot", "2 matches found.")):
            session.keys("ctrl+a", "BackSpace")
            session.type(typed)
            session.keys("Return")
            if status.wait_for_text(heard) is None:
                failures.append(f"{label}: searching {typed!r}, nothing heard saying {heard!r} (heard {status.heard!r})")
            else:
                print(f"ok: {label}: searching {typed!r} is heard as {heard!r}")
    finally:
        status.stop()
    expect_focus(window, "Search results", label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    close_by_escape(session, window, "Search project", label, failures)
def cancel_dialog_host(session, name, label, failures):
    """Escape cancels the dialog host's dialog, which ends the host with 1."""
    session.keys("Escape")
    try:
        code = session.proc.wait(10)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: Escape did not close {name!r}")
        return
    if code != 1:
        failures.append(f"{label}: Escape ended the dialog host with {code}, not 1 (cancelled)")
    else:
        print(f"ok: {label}: Escape cancels")


def scenario_tads_room_dialog(session, failures):
    label = "TADS room dialog"
    window = dialog(session, "TADS room", label, failures)
    if window is None:
        return
    expect_focus(window, "Room name", label, failures, roles=("text",))
    expect_named(window, ("Room name", "Room description"), label, failures, "text")
    expect_named(window, ("Room name", "Room description"), label, failures, "label")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "TADS room", label, failures)


def scenario_tads_connection_dialog(session, failures):
    label = "TADS connection dialog"
    window = dialog(session, "Connect TADS rooms", label, failures)
    if window is None:
        return
    # The focus is on the button inside the choice, which the tree may not
    # hold: what the focus event names is what is heard.
    expect_focus(window, "From room", label, failures)
    heard = FOCUS.last()
    if heard is None or heard[1] != "From room":
        failures.append(f"{label}: the first focus was heard as {heard[1] if heard else None!r}, not 'From room'")
    else:
        print(f"ok: {label}: the first focus is heard as {heard[0]} 'From room'")
    for name in ("From room", "Direction", "To room"):
        if find(window, name) is None:
            failures.append(f"{label}: nothing named {name!r}")
    expect_named(window, ("Also create reverse connection",), label, failures, "check box")
    if find(window, "Also create the reverse connection", "check box") is not None:
        failures.append(f"{label}: the check box is named by its visible text")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    screenshot(label)
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "Connect TADS rooms", label, failures)


def scenario_tads_variable_dialog(session, failures):
    label = "TADS variable dialog"
    window = dialog(session, "TADS boolean variable", label, failures)
    if window is None:
        return
    expect_focus(window, "Variable name", label, failures, roles=("text",))
    expect_named(window, ("Variable name",), label, failures, "text")
    expect_named(window, ("Starts true",), label, failures, "check box")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "TADS boolean variable", label, failures)


def scenario_tads_search_dialog(session, failures):
    label = "TADS search chooser"
    window = dialog(session, "Search TADS project", label, failures)
    if window is None:
        return
    expect_focus(window, "Search results", label, failures)
    if find(window, "Search results") is None:
        failures.append(f"{label}: nothing named 'Search results'")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "Search TADS project", label, failures)
def scenario_gamebook_condition_dialog(session, failures):
    label = "gamebook condition dialog"
    window = dialog(session, "Condition", label, failures)
    if window is None:
        return
    expect_focus(window, "Condition type", label, failures)
    expect_named(window, ("Condition type", "Condition variable", "Condition comparison", "Required item",
                          "Visited-state passage"), label, failures)
    expect_named(window, ("Condition comparison value", "Dice expression", "Dice target number"), label, failures,
                 "text")
    expect_named(window, ("Only the fields relevant to the selected condition type are used. Dice checks are rolled "
                          "when the reader selects the choice.", "OK", "Cancel"), label, failures)
    check_window(window, label, failures, session)


def scenario_gamebook_effect_dialog(session, failures):
    label = "gamebook effect dialog"
    window = dialog(session, "Effect", label, failures)
    if window is None:
        return
    expect_focus(window, "Effect type", label, failures)
    expect_named(window, ("Effect type", "Variable to change", "Variable operation", "Inventory item"), label,
                 failures)
    expect_named(window, ("Effect value",), label, failures, "text")
    expect_named(window, ("Only the fields relevant to the selected effect type are used.", "OK", "Cancel"), label,
                 failures)
    check_window(window, label, failures, session)
class ReportEndpoint:
    """A loopback HTTP endpoint that keeps what is posted to it."""

    def __init__(self):
        import http.server
        import threading

        received = self.received = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                received.append(self.rfile.read(length))
                self.send_response(200)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/logerrors.php"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def prepare_crash_dialog_host(session):
    host = os.path.join(os.path.dirname(session.binary), "tools", "crash_dialog_host")
    if not os.access(host, os.X_OK):
        session.skipped = f"{host} is not built"
        return
    session.endpoint = ReportEndpoint()
    session.binary = host
    session.arguments = [session.endpoint.url]


CRASH_DIALOG_FIELDS = ("Email address (optional):", "What were you doing when the error occurred? (optional):")


def scenario_crash_report_dialog(session, failures):
    label = "crash report dialog"
    try:
        window = dialog(session, "Quillmere encountered an error", label, failures)
        if window is None:
            return
        expect_named(window, CRASH_DIALOG_FIELDS, label, failures, "text")
        expect_named(window, ("Send report", "Don't send"), label, failures, "push button")
        screenshot(label)
        check_window(window, label, failures, session)
        close_with(session, ["Escape"], "Quillmere encountered an error", label, failures)
        time.sleep(1.0)
        if session.endpoint.received:
            failures.append(f"{label}: Escape still sent {len(session.endpoint.received)} report(s)")
        else:
            print(f"ok: {label}: Escape sent nothing")
        if session.window("Crash report host", 5.0) is None:
            failures.append(f"{label}: the program's window is gone after the dialog")
        else:
            print(f"ok: {label}: the program runs on after the dialog")
    finally:
        session.endpoint.stop()
def tab_to(session, name, label, failures, limit=40):
    """Presses Tab until the focus is heard on `name`; says whether it came."""
    for _ in range(limit):
        heard = FOCUS.last()
        if heard is not None and heard[1] == name:
            return True
        count = len(FOCUS.heard)
        session.keys("Tab", pause=0.05)
        wait_for(lambda: len(FOCUS.heard) > count, 1.5, interval=0.05)
        wait_for(lambda: None, 0.15, interval=0.05)
    heard = FOCUS.last()
    if heard is not None and heard[1] == name:
        return True
    failures.append(f"{label}: Tab never reached {name!r}")
    return False


def inside(inner, outer):
    return (inner.x >= outer.x and inner.y >= outer.y and inner.x + inner.width <= outer.x + outer.width
            and inner.y + inner.height <= outer.y + outer.height)


EDITOR = "Story logic editor"
# A choice is a combo box in the tree; what takes the focus is its button.
CHOICE_ROLES = ("combo box", "toggle button")


def scenario_story_logic_editor(session, failures):
    label = "story logic editor"
    window = dialog(session, EDITOR, label, failures)
    if window is None:
        return
    expect_focus(window, "Event name", label, failures, roles=("text",))
    expect_named(window, ("Event name", "Custom Inform event heading"), label, failures, "text")
    expect_named(window, ("Logic template", "When this happens"), label, failures, "combo box")
    expect_named(window, ("Story logic details", "Conditions", "Consequences", "Event conditions",
                          "Event consequences", "Room, object, or character involved"), label, failures)
    expect_named(window, ("Apply logic template", "Add condition", "Edit condition", "Remove condition",
                          "Add consequence", "Edit consequence", "Remove consequence", "Move up consequence",
                          "Move down consequence", "OK", "Cancel"), label, failures, "push button")
    extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(f"note: {label}: {extents.width} by {extents.height} pixels")
    screenshot(label)
    check_window(window, label, failures, session)

    # The OK row lies in the scrolled panel: reaching it by Tab brings it into view.
    if tab_to(session, "OK", f"{label}: OK row", failures):
        ok = find(window, "OK", "push button")
        frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if ok is None or not inside(ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), frame):
            failures.append(f"{label}: the focused OK button is not within the window")
        else:
            print(f"ok: {label}: the OK row is reached and shown")

    # The first condition opened by keys: its connector is greyed out but named.
    if not tab_to(session, "Event conditions", label, failures):
        return
    session.keys("Down", "Home")
    if not tab_to(session, "Edit condition", label, failures):
        return
    session.keys("space")
    nested_label = "story condition dialog, first condition"
    condition = dialog(session, "Story condition", nested_label, failures)
    if condition is None:
        return
    expect_focus(condition, "Condition left value", nested_label, failures, roles=("text",))
    connector = find(condition, "Condition connector", "combo box")
    if connector is None:
        failures.append(f"{nested_label}: no combo box named 'Condition connector'\n{describe_tree(condition)}")
    elif connector.getState().contains(pyatspi.STATE_ENABLED):
        failures.append(f"{nested_label}: the connector of the first condition can be changed")
    else:
        print(f"ok: {nested_label}: the disabled connector is named")
    expect_named(condition, ("Condition left value", "Condition right value"), nested_label, failures, "text")
    expect_named(condition, ("Condition comparison",), nested_label, failures, "combo box")
    expect_named(condition, ("Story condition details", "OK", "Cancel"), nested_label, failures)
    screenshot(nested_label)
    check_window(condition, nested_label, failures, session)
    close_with(session, ["Escape"], "Story condition", nested_label, failures)
    expect_focus(window, "Edit condition", f"{label} after the condition dialog", failures, roles=("push button",))

    # A new consequence, opened by keys from the editor.
    if not tab_to(session, "Add consequence", label, failures):
        return
    session.keys("space")
    nested_label = "story consequence dialog"
    action = dialog(session, "Story consequence", nested_label, failures)
    if action is None:
        return
    expect_focus(action, "Action type", nested_label, failures, roles=CHOICE_ROLES)
    expect_named(action, ("Action target", "Action value"), nested_label, failures, "text")
    expect_named(action, ("Story consequence details", "OK", "Cancel"), nested_label, failures)
    screenshot(nested_label)
    check_window(action, nested_label, failures, session)
    close_with(session, ["Escape"], "Story consequence", nested_label, failures)
    expect_focus(window, "Add consequence", f"{label} after the consequence dialog", failures,
                 roles=("push button",))
    # The focus is heard back in the editor before the window manager gives it the keyboard.
    if wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), 10.0) is None:
        failures.append(f"{label}: the editor did not become active again after the consequence dialog")
    # The host ends with its only dialog: 0 would be OK, anything else Cancel.
    session.keys("Escape")
    if wait_for(lambda: session.proc.poll() is not None, 10.0) is None:
        failures.append(f"{label}: Escape did not close {EDITOR!r}")
    elif session.proc.returncode == 0:
        failures.append(f"{label}: Escape ended {EDITOR!r} as OK")
    else:
        print(f"ok: {label}: Escape closed it as Cancel")


def scenario_story_condition_dialog(session, failures):
    label = "story condition dialog"
    window = dialog(session, "Story condition", label, failures)
    if window is None:
        return
    expect_focus(window, "Condition left value", label, failures, roles=("text",))
    expect_named(window, ("Condition connector", "Condition comparison"), label, failures, "combo box")
    expect_named(window, ("Condition left value", "Condition right value"), label, failures, "text")
    screenshot(label)
    check_window(window, label, failures, session)


def scenario_story_consequence_dialog(session, failures):
    label = "story consequence dialog, alone"
    window = dialog(session, "Story consequence", label, failures)
    if window is None:
        return
    expect_focus(window, "Action type", label, failures, roles=CHOICE_ROLES)
    expect_named(window, ("Action target", "Action value"), label, failures, "text")
    screenshot(label)
    check_window(window, label, failures, session)
def scenario_creator_new_project(session, failures):
    """In the creator by keys: New project, a name, Enter; the project comes up in the explorer."""
    label = "creator new project"
    creator = creator_hub(session, label, failures)
    if creator is None:
        return
    session.keys("Return")
    new = dialog(session, "Create a new interactive fiction project", label, failures)
    if new is None or not expect_focus(new, "Project name", f"{label}: dialog", failures, roles=("text",)):
        return
    session.type("Lighthouse")
    session.keys("Return")
    if not session.gone("Create a new interactive fiction project"):
        failures.append(f"{label}: Enter did not close the new-project dialog")
        return
    if not escape_story_wizard(session, label, failures):
        return
    title = "Lighthouse - Interactive fiction creator"
    loaded = dialog(session, title, label, failures)
    if loaded is None:
        return
    print(f"ok: {label}: the window is titled {title!r}")
    expect_focus(loaded, "Project explorer", f"{label}: after loading", failures)
    project = os.path.join(session.save_directory, "projects", "Lighthouse.inform")
    for part in ("Source/story.ni", ".quill-project.json"):
        if not os.path.isfile(os.path.join(project, part)):
            failures.append(f"{label}: no {part} in {project}")
    tree = find(loaded, "Project explorer")
    rows = [text_of(obj) for obj, _ in walk(tree)] if tree is not None else []
    for row in ("Rooms, 1", "Doors, none", "Source headings, none"):
        if row not in rows:
            failures.append(f"{label}: no explorer row read as {row!r}; rows: {rows}")
    if "Rooms, 1" in rows:
        print(f"ok: {label}: the explorer's rows are read by their labels")
    # Down from the first row selects the room, which the screen reader reads
    # from the row itself: the status line keeps what it said.
    status = find(loaded, "Creator status")
    before = text_of(status) if status is not None else None
    session.keys("Down")
    time.sleep(0.5)
    after = text_of(status) if status is not None else None
    if after != before:
        failures.append(f"{label}: selecting a row was put on the status line ({after!r})")
    else:
        print(f"ok: {label}: selecting a row leaves the status line as it was")
    # The Tab walk starts from a control heard by its name, not from the row just selected.
    session.keys("Tab")
    check_window(loaded, label, failures, session)
    session.keys("alt+v", "Return")
    # A new project starts in the Beginner mode, which names the editor.
    if expect_focus(loaded, "Inform source editor, optional advanced editing", f"{label}: source shown", failures):
        screenshot(f"{label} with the source")


def escape_from_host(session, name, label, failures):
    """Escape ends the dialog host's dialog as Cancel: the host then exits with 1."""
    session.keys("Escape")
    try:
        code = session.proc.wait(10)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: Escape did not close {name!r}")
        return
    if code != 1:
        failures.append(f"{label}: Escape ended {name!r} with exit code {code}, not as Cancel (1)")
    else:
        print(f"ok: {label}: Escape ended {name!r} as Cancel")


def choose_by_key(session, key, name, role, label, failures):
    """Presses `key` and expects the focus to be heard on `name`, a `role`, read by its label."""
    session.keys(key)
    if wait_for(lambda: (FOCUS.last() or ("", ""))[:2] == (role, name), 5.0) is None:
        failures.append(f"{label}: {key} did not bring the focus to the {role} {name!r}; heard {FOCUS.last()!r}")
        return False
    print(f"ok: {label}: {key} to the {role} {name!r}")
    return True


def expect_enabled(window, states, label, failures):
    """Each control named in `states` is enabled exactly when its value says (its label always is)."""

    def enabled(name):
        for obj, _ in walk(window):
            if obj.name == name and obj.getRoleName() != "label":
                return obj.getState().contains(pyatspi.STATE_ENABLED)
        return None

    def matches():
        return all(enabled(name) == want for name, want in states.items())

    if wait_for(matches, 5.0) is None:
        wrong = [name for name, want in states.items() if enabled(name) != want]
        failures.append(f"{label}: enabled the wrong way round: {', '.join(wrong)}")
    else:
        print(f"ok: {label}: {sum(states.values())} of {len(states)} kind controls enabled")


OBJECT_TYPES = ["Ordinary thing", "Container", "Supporter", "Wearable item", "Edible item", "Device", "Key",
                "Backdrop"]
OBJECT_KIND_CONTROLS = ["The object can be carried", "The container can be opened and closed",
                        "Container initial state", "The device starts switched on",
                        "Door or container unlocked by this key", "The backdrop appears everywhere"]
# Which of OBJECT_KIND_CONTROLS each kind enables.
OBJECT_KIND_TABLE = {0: "100000", 1: "111000", 2: "100000", 3: "100000", 4: "100000", 5: "100100", 6: "100010",
                     7: "000001"}


def scenario_object_wizard(session, failures):
    label = "object wizard"
    window = dialog(session, "Add an object", label, failures)
    if window is None:
        return
    expect_focus(window, "Object name", label, failures, roles=("text",))
    expect_named(window, ("Object details", "Starting location, or backdrop rooms separated by commas",
                          "Object description", "Object type", "Container starts",
                          "Door or container unlocked by this key, optional",
                          "Keys can optionally be linked to an existing door or container. For a backdrop, enter one "
                          "or more rooms separated by commas, or choose everywhere.", "OK", "Cancel"),
                 label, failures)
    expect_named(window, OBJECT_TYPES, label, failures, "radio button")
    expect_radio_group(window, OBJECT_TYPES, label, failures)
    if not tab_to(session, "Ordinary thing", label, failures):
        return
    # Each kind chosen by an arrow key; each new set of enabled controls walked once.
    for kind, name in enumerate(OBJECT_TYPES):
        step = f"{label}, {name}"
        if kind and not choose_by_key(session, "Down", name, "radio button", step, failures):
            return
        expect_enabled(window, dict(zip(OBJECT_KIND_CONTROLS, (c == "1" for c in OBJECT_KIND_TABLE[kind]))), step,
                       failures)
        if kind in (0, 1, 5, 6, 7):
            check_window(window, step, failures, session)
    escape_from_host(session, "Add an object", label, failures)


def scenario_character_wizard(session, failures):
    label = "character wizard"
    window = dialog(session, "Add a character", label, failures)
    if window is None:
        return
    expect_focus(window, "Character name", label, failures, roles=("text",))
    expect_named(window, ("Character details", "Character type", "Starting room", "Character description, optional",
                          "Initial appearance text, optional",
                          "The initial appearance is shown while the character is in the room. The description is "
                          "shown when the player examines them.", "OK", "Cancel"),
                 label, failures)
    check_window(window, label, failures, session)
    escape_from_host(session, "Add a character", label, failures)


def scenario_character_edit(session, failures):
    label = "character edit form"
    window = dialog(session, "Edit character", label, failures)
    if window is None:
        return
    # Read-only, not disabled: it takes the focus and is read.
    expect_focus(window, "Character name", label, failures, roles=("text",))
    name = find(window, "Character name", "text")
    if name is None or name.getState().contains(pyatspi.STATE_EDITABLE) or text_of(name) != "Ann":
        failures.append(f"{label}: the name field is not the read-only \"Ann\"")
    else:
        print(f"ok: {label}: the name reads \"Ann\" and cannot be changed")
    check_window(window, label, failures, session)
    escape_from_host(session, "Edit character", label, failures)


CONVERSATION_MODES = ["Ask the character about the topic", "Tell the character about the topic",
                      "Both ask and tell"]


def scenario_conversation_wizard(session, failures):
    label = "conversation wizard"
    window = dialog(session, "Add a conversation topic", label, failures)
    if window is None:
        return
    expect_focus(window, "Character", label, failures, roles=("text",))
    expect_named(window, ("Conversation topic details", "Topic word or phrase", "Character response",
                          "Optional Inform condition, for example: the player carries the brass key",
                          "Optional reward object already defined in the project", "Conversation action",
                          "This creates simple ASK and/or TELL rules. Advanced conversation systems can still be "
                          "written directly in the source editor.", "OK", "Cancel"), label, failures)
    expect_named(window, CONVERSATION_MODES, label, failures, "radio button")
    expect_radio_group(window, CONVERSATION_MODES, label, failures)
    check_window(window, label, failures, session)
    if tab_to(session, CONVERSATION_MODES[0], label, failures):
        for mode in CONVERSATION_MODES[1:]:
            choose_by_key(session, "Down", mode, "radio button", label, failures)
    escape_from_host(session, "Add a conversation topic", label, failures)


def scenario_verb_wizard(session, failures):
    label = "verb wizard"
    window = dialog(session, "Add a verb", label, failures)
    if window is None:
        return
    expect_focus(window, "Verb command, for example slap", label, failures, roles=("text",))
    expect_named(window, ("Verb details", "Optional synonyms, separated by commas", "What does the verb apply to?",
                          "What happens when the verb succeeds", "Verb outcome",
                          'Example: verb "slap" creates the command SLAP [something]. Inform calls this an action; '
                          "Quillmere writes the action and grammar for you.", "OK", "Cancel"), label, failures)
    expect_named(window, ("One thing or character", "Nothing"), label, failures, "radio button")
    expect_radio_group(window, ("One thing or character", "Nothing"), label, failures)
    # The target's group is named as its label reads, the question heard in one wording.
    expect_named(window, ("What does the verb apply to?",), label, failures, "panel")
    if find(window, "What the verb applies to") is not None:
        failures.append(f"{label}: the target's group has a second wording")
    controls = ("Only allow a character as the target", "Optional win or loss ending message")
    expect_enabled(window, dict(zip(controls, (True, False))), label, failures)
    check_window(window, label, failures, session)
    # The outcome by the choice's keys, the target by an arrow key.
    if not tab_to(session, "Verb outcome", label, failures):
        return
    session.keys("Down")
    expect_enabled(window, dict(zip(controls, (True, True))), f"{label}, win", failures)
    check_window(window, f"{label}, win", failures, session)
    session.keys("Down")
    expect_enabled(window, dict(zip(controls, (True, True))), f"{label}, lose", failures)
    if tab_to(session, "One thing or character", label, failures):
        choose_by_key(session, "Right", "Nothing", "radio button", label, failures)
        expect_enabled(window, dict(zip(controls, (False, True))), f"{label}, nothing", failures)
        check_window(window, f"{label}, nothing", failures, session)
    escape_from_host(session, "Add a verb", label, failures)


def logic_wizard(session, failures, label, title, first, texts=(), combos=(), others=()):
    """A logic wizard from the dialog host: named, the focus on its first field (a text or a choice), the Tab round."""
    window = dialog(session, title, label, failures)
    if window is None:
        return None
    expect_focus(window, first, label, failures)
    expect_named(window, texts, label, failures, "text")
    expect_combos(window, combos, label, failures)
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    expect_named(window, others, label, failures)
    subprocess.run(["xdotool", "search", "--name", f"^{re.escape(title)}$", "windowmove", "0", "0"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    check_window(window, label, failures, session)
    return window


def expect_text(window, name, role, wanted, label, failures):
    obj = find(window, name, role)
    if obj is None:
        failures.append(f"{label}: no {role} named {name!r}")
    elif text_of(obj) != wanted:
        failures.append(f"{label}: {role} {name!r} reads {text_of(obj)!r}, expected {wanted!r}")
    else:
        print(f"ok: {label}: {role} {name!r} reads {wanted!r}")


def scenario_quest_wizard(session, failures):
    label = "quest wizard"
    window = logic_wizard(session, failures, label, "Add quest", "Quest name",
                          texts=("Quest name", "Quest description", "Inform condition that starts the quest",
                                 "Inform condition that completes the quest", "Completion message",
                                 "Quest reward object"),
                          combos=("Quest reward object",), others=("Quest details", "Optional reward object"))
    if window is None:
        return
    # The label shows what to give; it is read, like its field, as the quest's reward.
    expect_text(window, "Optional reward object", "label", "Optional reward object", label, failures)
    host_answer(session, ["Return"], "OK", label, failures)


def scenario_puzzle_wizard(session, failures):
    label = "puzzle wizard"
    window = logic_wizard(session, failures, label, "Add a puzzle", "Puzzle type",
                          texts=("Main door, container, object, or device", "Key, recipient, or character",
                                 "Location, topic, or container", "Optional reward object",
                                 "Message shown when solved", "Optional win or loss ending message"),
                          combos=("Puzzle type", "Main door, container, object, or device",
                                  "Key, recipient, or character", "Location, topic, or container",
                                  "Optional reward object", "Puzzle outcome"),
                          others=("Puzzle details", "What happens when the puzzle is solved?",
                                  "The wizard creates a straightforward starting rule. Advanced conditions "
                                  "can be edited in the generated Inform source."))
    if window is None:
        return
    # The ending message waits for a win or a loss, and says so.
    expect_states(window, "Optional win or loss ending message", "text", [], [pyatspi.STATE_SENSITIVE], label,
                  failures)
    expect_states(window, "Message shown when solved", "text", [pyatspi.STATE_SENSITIVE, pyatspi.STATE_EDITABLE],
                  [], label, failures)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_variable_wizard(session, failures):
    label = "variable wizard"
    window = logic_wizard(session, failures, label, "Add a story variable", "Variable name",
                          texts=("Variable name", "Starting value"), combos=("Variable type",),
                          others=("Story variable details",
                                  "Examples: Player health, Number, 100. Has sword, Yes or no, No. Current weapon, "
                                  "Object, nothing. Visited rooms, List of rooms."))
    if window is None:
        return
    expect_text(window, "Starting value", "text", "0", label, failures)
    host_answer(session, ["Return"], "OK", label, failures)


def scenario_logic_wizard(session, failures):
    label = "single-form logic wizard"
    window = logic_wizard(session, failures, label, "Add story logic", "When this happens",
                          texts=("Room, object, or character involved", "Custom Inform event heading",
                                 "Message shown to the player", "Variable to change", "Change value",
                                 "Condition variable", "Condition value", "Follow-up message or destination room"),
                          combos=("When this happens", "Room, object, or character involved", "Variable to change",
                                  "Variable change", "Condition variable", "Condition", "If the condition is met",
                                  "Follow-up message or destination room"),
                          others=("Story logic details",
                                  "Optional condition. When a follow-up action is selected, this condition is checked "
                                  "after the variable change. This supports patterns such as: decrease Player health "
                                  "by 5; if Player health is less than 1, end the story."))
    if window is not None:
        host_answer(session, ["Escape"], "Cancel", label, failures)


def expect_tab_names(session, names, label, failures):
    """From the first focus, Tab reaches the controls heard by these names, in this order."""
    heard = []
    for _ in names:
        count = len(FOCUS.heard)
        session.keys("Tab", pause=0.05)
        if wait_for(lambda: len(FOCUS.heard) > count, 2.0, interval=0.05) is None:
            heard.append(None)
            continue
        # The toolkit reports some focus changes twice; the latest counts.
        wait_for(lambda: None, 0.15, interval=0.05)
        heard.append(FOCUS.heard[-1][1])
    if heard != list(names):
        failures.append(f"{label}: Tab was heard as {heard}, expected {list(names)}")
    else:
        print(f"ok: {label}: Tab runs {' > '.join(names)}")


def tads_item_dialog(session, failures, label, title, first, named, tab_names, roles=None):
    """A TADS item dialog from the dialog host: its controls named, the first focus, the Tab order and round."""
    window = dialog(session, title, label, failures)
    if window is None:
        return None
    expect_focus(window, first, label, failures, roles=roles)
    heard = FOCUS.last()
    if heard is None or heard[1] != first:
        failures.append(f"{label}: the first focus was heard as {heard[1] if heard else None!r}, not {first!r}")
    for role, names in named.items():
        expect_named(window, names, label, failures, role)
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    subprocess.run(["xdotool", "search", "--name", f"^{re.escape(session_title(title))}$", "windowmove", "0", "0"],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    expect_tab_names(session, tab_names, label, failures)
    # Back to the first field before the round of the window check.
    expect_focus(window, first, f"{label}, round to the first field", failures)
    check_window(window, label, failures, session)
    return window


TADS_TITLES = {"TADS object": "Object", "TADS character": "Character",
               "TADS conversation topic": "Conversation topic", "TADS door": "Door",
               "TADS timed event": "Timed event"}


def session_title(name):
    return TADS_TITLES.get(name, name)


def scenario_tads_object_dialog(session, failures):
    label = "TADS object dialog"
    window = tads_item_dialog(
        session, failures, label, "TADS object", "Object name",
        {"text": ("Object name", "Object description"),
         "check box": ("Player can take this object", "Container can be opened and closed", "Container starts open")},
        ["Object description", "Starting room", "Player can take this object", "Object type",
         "Container can be opened and closed", "Container starts open", "Cancel", "OK", "Object name"],
        roles=("text",))
    if window is None:
        return
    for name in ("Starting room", "Object type"):
        if find(window, name) is None:
            failures.append(f"{label}: nothing named {name!r}")
    cancel_dialog_host(session, "TADS object", label, failures)


def scenario_tads_actor_dialog(session, failures):
    label = "TADS character dialog"
    texts = ("Character name", "Description", "Greeting", "General conversation response")
    window = tads_item_dialog(session, failures, label, "TADS character", "Character name",
                              {"text": texts, "label": texts},
                              ["Description", "Greeting", "General conversation response", "Starting room", "Cancel",
                               "OK", "Character name"], roles=("text",))
    if window is None:
        return
    cancel_dialog_host(session, "TADS character", label, failures)


def scenario_tads_topic_dialog(session, failures):
    label = "TADS conversation topic dialog"
    window = tads_item_dialog(session, failures, label, "TADS conversation topic", "Character",
                              {"text": ("Topic words", "Topic response")},
                              ["Topic type", "Topic words", "Topic response", "Cancel", "OK", "Character"])
    if window is None:
        return
    cancel_dialog_host(session, "TADS conversation topic", label, failures)


def scenario_tads_door_dialog(session, failures):
    label = "TADS door dialog"
    window = tads_item_dialog(
        session, failures, label, "TADS door", "Door name",
        {"text": ("Door name",), "check box": ("Door starts locked", "Door starts open")},
        ["First room", "Second room", "Direction from first room", "Direction from second room", "Door starts locked",
         "Key object", "Door starts open", "Cancel", "OK", "Door name"], roles=("text",))
    if window is None:
        return
    if find(window, "Key object, optional", "combo box") is not None:
        failures.append(f"{label}: the key choice is named by its visible label")
    cancel_dialog_host(session, "TADS door", label, failures)


def scenario_tads_event_dialog(session, failures):
    label = "TADS timed event dialog"
    window = tads_item_dialog(
        session, failures, label, "TADS timed event", "Event name",
        {"text": ("Event name", "Event message")},
        ["Turns before event", "Event message", "Boolean variable effect", "Event variable operation", "Cancel", "OK",
         "Event name"], roles=("text",))
    if window is None:
        return
    if find(window, "Turns before event") is None:
        failures.append(f"{label}: nothing named 'Turns before event'")
    cancel_dialog_host(session, "TADS timed event", label, failures)


def scenario_tads_build_results(session, failures):
    label = "TADS build results"
    window = dialog(session, "TADS build failed", label, failures)
    if window is None:
        return
    expect_focus(window, "TADS compiler problems", label, failures)
    # Labels are read by what they say.
    expect_named(window, ("The build failed with exit code 1: 2 errors and 1 warning.", "Compiler output"), label,
                 failures, "label")
    expect_named(window, ("Raw TADS compiler output",), label, failures, "text")
    expect_named(window, ("OK",), label, failures, "push button")
    expect_cells(window, "TADS compiler problems",
                 {(0, 0): 'error: game.t, line 42: undefined symbol "brassLampp" - this symbol is used in an '
                          'expression but is never defined anywhere in the program, so the compiler cannot resolve it',
                  (1, 0): 'warning: game.t: the object "oakDoor" has no location',
                  (2, 0): "error: could not write the image file"}, label, failures)
    subprocess.run(["xdotool", "search", "--name", "^TADS build failed$", "windowmove", "0", "0"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    check_window(window, label, failures, session)
    host_answer(session, ["Tab", "Tab", "Return"], "OK", label, failures)


def studio_page(session, window, label, names, failures):
    """One page of the development studio: its controls named, then the Tab round."""
    expect_named(window, names, label, failures)
    screenshot(label)
    check_window(window, label, failures, session)


def scenario_development_studio(session, failures):
    label = "development studio"
    window = dialog(session, "Development Studio", label, failures)
    if window is None:
        return
    expect_focus(window, "Recorded builds", label, failures)
    expect_named(window, ("Development sections",), label, failures, "page tab list")
    studio_page(session, window, f"{label}, build history",
                ("Recorded builds", "Selected build output", "Close"), failures)
    # The page tabs are one Shift+Tab before the page's list; the arrows turn the pages.
    session.keys("shift+Tab")
    expect_focus(window, "Development sections", f"{label}, the page tabs", failures, roles=("page tab list",))
    session.keys("Right")
    wait_for(lambda: find(window, "Saved test scripts").getState().contains(pyatspi.STATE_SHOWING), 5.0)
    # The tab turned to has the focus, as the screen reader is told.
    expect_states(window, "Test scripts", "page tab", [pyatspi.STATE_SELECTED, pyatspi.STATE_FOCUSED], [],
                  f"{label}, the second page", failures)
    studio_page(session, window, f"{label}, test scripts",
                ("Saved test scripts", "New test script", "Edit test script", "Delete test script",
                 "Run test", "Export commands", "Compare latest transcripts",
                 "Run Test builds the project, feeds commands at real input prompts, and captures the transcript."),
                failures)
    # The rows are read as the list's cells.
    expect_named(window, ("Smoke, 1 command", "Walk through, 3 commands"), f"{label}, test scripts", failures,
                 "table cell")
    session.keys("Right")
    wait_for(lambda: find(window, "Project snapshots").getState().contains(pyatspi.STATE_SHOWING), 5.0)
    expect_states(window, "Snapshots", "page tab", [pyatspi.STATE_SELECTED], [], f"{label}, the third page", failures)
    studio_page(session, window, f"{label}, snapshots", ("Project snapshots", "Restore selected snapshot"), failures)
    # Escape presses Close, as in Build Results: the studio must not keep every later shortcut.
    # (the host counts Close as not OK)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_test_script_editor(session, failures):
    label = "test script editor"
    window = dialog(session, "Test script", label, failures)
    if window is None:
        return
    expect_focus(window, "Test name", label, failures, roles=("text",))
    expect_named(window, ("Test name", "Test description", "Test commands"), label, failures, "text")
    expect_named(window, ("Commands, one per line", "Test script editor", "OK", "Cancel"), label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_transcript_comparison(session, failures):
    label = "transcript comparison"
    window = dialog(session, "Transcript comparison", label, failures)
    if window is None:
        return
    expect_focus(window, "Transcript differences", label, failures, roles=("text",))
    expect_named(window, ("OK",), label, failures)
    expect_label_matching(window, r"No differences\.|\d+ added, \d+ removed, \d+ changed lines?\.", label,
                          failures)
    screenshot(label)
    check_window(window, label, failures, session)
    host_answer(session, ["Escape"], "OK", label, failures)


def scenario_gamebook_passage_dialog(session, failures):
    label = "gamebook passage dialog"
    window = dialog(session, "Passage details", label, failures)
    if window is None:
        return
    expect_focus(window, "Passage title", label, failures, roles=("text",))
    expect_named(window, ("Passage title", "Passage text"), label, failures, "text")
    expect_named(window, ("Passage title", "Passage text", "Passage type", "Ending type",
                          "Automatic destination, used only for Automatic passages"), label, failures, "label")
    expect_named(window, ("Passage type", "Ending type", "Automatic destination", "Passage conditions",
                          "Passage entry effects"), label, failures)
    expect_named(window, ("Add condition", "Edit condition", "Delete condition", "Add effect", "Edit effect",
                          "Delete effect", "OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "Passage details", label, failures)


def scenario_gamebook_settings_dialog(session, failures):
    label = "gamebook settings dialog"
    title = "Gamebook story and reader settings"
    window = dialog(session, title, label, failures)
    if window is None:
        return
    expect_focus(window, "Header shown on every passage", label, failures, roles=("text",))
    expect_named(window, ("Header shown on every passage", "Footer shown on every passage", "External stylesheet"),
                 label, failures, "text")
    expect_named(window, ("Allow Save", "Allow Load", "Allow Restart", "Allow Undo", "Show inventory panel",
                          "Show visible statistics panel", "Show reader accessibility controls"), label, failures,
                 "check box")
    expect_named(window, ("Browse for stylesheet", "OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    # Header, footer, stylesheet, Browse: the chooser opens named, and
    # closing it brings the focus back to the stylesheet field.
    session.keys("Tab", "Tab", "Tab")
    if not expect_focus(window, "Browse for stylesheet", label, failures, roles=("push button",)):
        return
    session.keys("space")
    chooser_title = "Choose CSS file"
    chooser = dialog(session, chooser_title, f"{label}: Browse", failures)
    if chooser is None:
        return
    if chooser.getRoleName() != "file chooser":
        failures.append(f"{label}: {chooser_title!r} is a {chooser.getRoleName()}, not a file chooser")
    check_window(chooser, f"{label}: the stylesheet chooser", failures)
    close_with(session, ["Escape"], chooser_title, f"{label}: Browse", failures)
    expect_focus(window, "External stylesheet", f"{label}: after Browse", failures, roles=("text",))
    cancel_dialog_host(session, title, label, failures)


def expect_tab_order(session, names, label, failures):
    """From the first field, each real Tab press is heard on the next name in turn, round to the first."""
    heard_names = [FOCUS.last()[1] if FOCUS.last() else None]
    for _ in names:
        count = len(FOCUS.heard)
        session.keys("Tab", pause=0.05)
        wait_for(lambda: len(FOCUS.heard) > count, 2.0, interval=0.05)
        # The toolkit reports some focus changes twice; the latest counts.
        wait_for(lambda: None, 0.2, interval=0.05)
        heard_names.append(FOCUS.last()[1] if FOCUS.last() else None)
    expected = list(names) + [names[0]]
    if heard_names != expected:
        failures.append(f"{label}: Tab went {heard_names!r}, not {expected!r}")
    else:
        print(f"ok: {label}: Tab runs top to bottom to OK and Cancel and round")


OUTCOME_BLOCK = ("Required boolean variable", "Required variable must be true", "Effect variable",
                 "Variable effect operation", "Optional immediate ending")


def tads_rule_dialog(session, failures, label, title, order, texts=(), checks=(), labels=()):
    """A TADS rule dialog: its name, its controls' names, the first focus and the Tab order."""
    window = dialog(session, title, label, failures)
    if window is None:
        return
    expect_focus(window, order[0], label, failures, roles=("text",))
    for name in order:
        if find(window, name) is None:
            failures.append(f"{label}: nothing named {name!r}")
    expect_named(window, texts, label, failures, "text")
    expect_named(window, checks, label, failures, "check box")
    expect_named(window, labels, label, failures, "label")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    expect_tab_order(session, order, label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    cancel_dialog_host(session, title, label, failures)


def scenario_tads_ending_dialog(session, failures):
    tads_rule_dialog(session, failures, "TADS ending dialog", "TADS ending condition",
                     ("Ending name", "Ending type", "Trigger", "Target", "Variable must be true", "Ending message",
                      "Cancel", "OK"),
                     texts=("Ending name", "Ending message"), checks=("Variable must be true",))


def scenario_tads_verb_dialog(session, failures):
    tads_rule_dialog(session, failures, "TADS custom verb dialog", "TADS custom verb",
                     ("Verb name", "Command word or phrase", "Target", "Specific target", "Success text",
                      "Failure text") + OUTCOME_BLOCK + ("Cancel", "OK"),
                     texts=("Verb name", "Command word or phrase", "Success text", "Failure text"),
                     checks=("Required variable must be true",))


def scenario_tads_give_rule_dialog(session, failures):
    tads_rule_dialog(session, failures, "TADS give item dialog", "TADS give item interaction",
                     ("Interaction name", "Item to give", "Character receiving it", "Success text",
                      "Failure text") + OUTCOME_BLOCK + ("Cancel", "OK"),
                     texts=("Interaction name", "Success text", "Failure text"),
                     checks=("Required variable must be true",))


def scenario_tads_interaction_dialog(session, failures):
    tads_rule_dialog(session, failures, "TADS interaction dialog", "TADS interaction",
                     ("Interaction name", "Action", "Primary item", "Secondary target", "Success text",
                      "Failure text") + OUTCOME_BLOCK + ("Cancel", "OK"),
                     texts=("Interaction name", "Success text", "Failure text"),
                     checks=("Required variable must be true",),
                     labels=("Interaction name", "Action", "Item to put", "Container", "Success text, optional",
                             "Failure text, used when the condition or selected pairing is not valid",
                             "Required boolean variable, optional", "Boolean variable effect",
                             "Optional immediate ending"))


def scenario_release_centre(session, failures):
    label = "release centre"
    window = dialog(session, "Release Centre", label, failures)
    if window is None:
        return
    expect_focus(window, "Release title", label, failures, roles=("text",))
    expect_named(window, ("Release title", "Release author", "Release version", "Release description"), label,
                 failures, "text")
    expect_named(window, ("Refresh release checklist", "Build release package", "Close Release Centre"), label,
                 failures, "push button")
    # Each label is read by what it says, so a field tied to it is read by its own label.
    expect_named(window, ("Review release details and readiness before packaging the latest successful build.",
                          "Title", "Author", "Version", "Description", "Release readiness"), label, failures, "label")
    expect_cells(window, "Release readiness checklist",
                 {(0, 0): "Pass", (0, 1): "Story title", (0, 2): "The Lost Key", (1, 0): "Warning",
                  (1, 1): "Automated testing", (2, 0): "Blocker", (2, 1): "Successful build",
                  (2, 2): "Build the story successfully first."}, label, failures)
    screenshot(label)
    check_window(window, label, failures, session)
    # Enter in the Title field neither packages nor closes: there is no default button.
    expect_focus(window, "Release title", f"{label}, after the Tab round", failures, roles=("text",))
    session.keys("Return")
    time.sleep(1.0)
    if session.proc.poll() is not None:
        failures.append(f"{label}: Enter in the Title field closed the Release Centre")
    elif session.window("Choose release output folder", 0.5) is not None:
        failures.append(f"{label}: Enter in the Title field asked for a release folder")
    else:
        print(f"ok: {label}: Enter in the Title field does nothing")
    # The folder chooser is named; cancelling it is silent and leaves the Release Centre open.
    if tab_to(session, "Build release package", label, failures):
        session.keys("space")
        chooser = session.window("Choose release output folder", 10.0)
        if chooser is None:
            failures.append(f"{label}: no window named 'Choose release output folder'; windows: "
                            f"{[f.name for f in frames(session.app)]}")
        else:
            print(f"ok: {label}: the folder chooser is named")
            screenshot(f"{label}, folder chooser")
            session.keys("Escape")
            if not session.gone("Choose release output folder"):
                failures.append(f"{label}: Escape did not close the folder chooser")
            elif session.window("Release Centre", 2.0) is None or any(
                    f.name == "Could not build release" for f in frames(session.app)):
                failures.append(f"{label}: cancelling the chooser did more than close it")
            else:
                print(f"ok: {label}: cancelling the chooser leaves the Release Centre open, with no message")
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_story_events_browser(session, failures):
    label = "story events browser"
    window = dialog(session, "Story events", label, failures)
    if window is None:
        return
    expect_focus(window, "Managed story events", label, failures)
    expect_named(window, ("New story event", "Edit story event", "Delete story event", "Close story events"), label,
                 failures, "push button")
    expect_named(window, ("Wizard-created events can be edited safely. Hand-written Inform rules remain in the source editor.",), label, failures, "label")
    expect_named(window, ("Door creaks, Player opens something, line 3", "Low health warning, Every turn, line 10",
                          "Kitchen welcome, Player enters a room, line 17"), label, failures, "table cell")
    screenshot(label)
    check_window(window, label, failures, session)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_gamebook_editor_window(session, failures):
    """From the home screen by keys: a new choice-based gamebook, then its editor window walked."""
    label = "gamebook editor window"
    new = new_project_dialog(session, label, failures)
    if new is None:
        return
    session.type("Harbour Tales")
    if not choose_by_key(session, "Tab", "Author name, optional", "text", label, failures):
        return
    session.keys("Tab")
    gamebook = "Choice-based gamebook - players choose presented options"
    if not choose_by_key(session, "Down", "Parser interactive fiction with TADS 3 - players type commands",
                         "radio button", label, failures) or \
            not choose_by_key(session, "Down", gamebook, "radio button", label, failures):
        return
    status = StatusChanges("Gamebook creator status")
    try:
        session.keys("Return")
        title = "Harbour Tales - Choice story creator"
        window = dialog(session, title, label, failures)
        if window is None:
            return
        print(f"ok: {label}: the window is titled {title!r}")
        folder = os.path.join(session.save_directory, "projects", "Harbour Tales")
        if not os.path.isfile(os.path.join(folder, "story.json")):
            failures.append(f"{label}: no story.json in {folder}")
        expect_focus(window, "Passage list", label, failures)
        summary = "Selected passage: Beginning. 0 choices."
        if status.wait_for_text(summary) is None:
            failures.append(f"{label}: the status line was not heard saying {summary!r}; heard {status.heard!r}")
        else:
            print(f"ok: {label}: the status line is heard saying {summary!r}")
        expect_named(window, ("Passages", "Selected passage", "Gamebook creator status"), label, failures)
        # Each list's help is read with it, as what it says.
        for name, help_text in (("Passage list", "Applications or Shift+F10: edit, delete, or make the selected "
                                                 "passage the beginning."),
                                ("Choice list", "Applications or Shift+F10: add a normal or random choice, or "
                                                "edit/delete the selected choice.")):
            helped = find(window, name)
            if helped is None or helped.description != help_text:
                failures.append(f"{label}: {name!r} is not described by its help; it reads "
                                f"{helped.description if helped else None!r}")
            else:
                print(f"ok: {label}: {name!r} is described by its help")
        field = find(window, "Passage title", "text")
        if field is None or text_of(field) != "Beginning":
            failures.append(f"{label}: the passage title field does not hold 'Beginning'")
        # The toolkit may report the list's focus twice; each Tab is heard as a move away.
        wait_for(lambda: None, 0.5, interval=0.1)
        order = []
        previous = "Passage list"
        for _ in range(4):
            session.keys("Tab")
            moved = wait_for(lambda: FOCUS.last() is not None and FOCUS.last()[1] != previous, 3.0)
            previous = FOCUS.last()[1] if moved else previous
            order.append(previous if moved else "(nothing new)")
        wanted = ["Passage title", "Passage text", "Choice list", "Passage list"]
        if order != wanted:
            failures.append(f"{label}: Tab goes {order}, not {wanted}")
        else:
            print(f"ok: {label}: Tab goes round {', '.join(wanted)}")
        if window.name != title:
            failures.append(f"{label}: walking the window marked it changed ({window.name!r})")
        screenshot(label)
        check_window(window, label, failures, session)
    finally:
        status.stop()


def scenario_tads_workspace_window(session, failures):
    """By keys from the home screen: a new TADS 3 project, and its window with the focus on the explorer."""
    label = "TADS workspace window"
    creator = creator_hub(session, label, failures)
    if creator is None:
        return
    session.keys("Return")
    new = dialog(session, "Create a new interactive fiction project", label, failures)
    if new is None or not expect_focus(new, "Project name", f"{label}: dialog", failures, roles=("text",)):
        return
    session.type("Harbour")
    tads = "Parser interactive fiction with TADS 3 - players type commands"
    for _ in range(8):
        last = FOCUS.last() or ("", "")
        if last[0] == "radio button":
            break
        session.keys("Tab")
    for _ in range(3):
        if (FOCUS.last() or ("", ""))[:2] == ("radio button", tads):
            break
        session.keys("Down")
    if (FOCUS.last() or ("", ""))[:2] != ("radio button", tads):
        failures.append(f"{label}: the keys did not reach the TADS 3 project type; heard {FOCUS.last()!r}")
        return
    print(f"ok: {label}: the TADS 3 project type chosen by keys")
    # Back to the name field, where Enter is OK.
    for _ in range(8):
        if (FOCUS.last() or ("", ""))[:2] == ("text", "Project name"):
            break
        session.keys("shift+Tab")
    session.keys("Return")
    if not session.gone("Create a new interactive fiction project"):
        failures.append(f"{label}: Enter did not close the new-project dialog")
        return
    title = "Harbour - TADS 3 creator"
    window = dialog(session, title, label, failures)
    if window is None:
        return
    print(f"ok: {label}: the window is titled {title!r}")
    expect_focus(window, "TADS project explorer", f"{label}: opened", failures)
    project = os.path.join(session.save_directory, "projects", "Harbour.tads3")
    for part in ("story.t", "quill-tads-project.json"):
        if not os.path.isfile(os.path.join(project, part)):
            failures.append(f"{label}: no {part} in {project}")
    expect_named(window, ("TADS 3 creator", "TADS 3 project", "Generated TADS source",
                          "TADS creator status"), label, failures)
    tree = find(window, "TADS project explorer")
    rows = [text_of(obj) for obj, _ in walk(tree)] if tree is not None else []
    for row in ("Rooms", "Objects", "Win and loss conditions"):
        if row not in rows:
            failures.append(f"{label}: no explorer row read as {row!r}; rows: {rows}")
    if "Rooms" in rows:
        print(f"ok: {label}: the explorer's rows are read by their labels")
    heard = StatusChanges("TADS creator status")
    try:
        session.keys("ctrl+s")
        if heard.wait_for_text("TADS project saved.") is None:
            failures.append(f"{label}: the status line was not heard after Ctrl+S; heard {heard.heard!r}")
        else:
            print(f"ok: {label}: Ctrl+S is heard on the status line")
    finally:
        heard.stop()
    screenshot(label)
    check_window(window, label, failures, session)




CREATOR_MENUS = [
    ("File", "alt+f", ["New project", "Open project", "Save project", "Close creator"]),
    ("Edit", "alt+e", ["Search project...", "Rename selected item..."]),
    ("View", "alt+v", ["View Inform source", "Focus project explorer"]),
    ("Add", "alt+a", ["Room...", "Direction pair...", "Object...", "Room connection...", "Door...", "Region...",
                      "Character...", "Conversation topic...", "Puzzle...", "Verb / action...", "Variable...",
                      "Story logic...", "Manage story events...", "Quest...", "Story wizard..."]),
    ("Build", "alt+b", ["Build game", "Preview or play", "Check Story Health", "Development Studio...",
                        "Release Centre...", "Output format...", "Choose the Inform folder..."]),
    ("Project", "alt+p", ["Refresh project explorer", "Explore world map...", "Authoring mode...",
                          "Teach me what to add next..."]),
    ("Help", "alt+h", ["Creator help"]),
]


def open_creator_project(session, label, failures, name):
    """Home, Create a game, New project, a name and Enter: the creator with the project loaded, or None."""
    new = new_project_dialog(session, label, failures)
    if new is None:
        return None
    session.type(name)
    session.keys("Return")
    if not escape_story_wizard(session, label, failures):
        return None
    loaded = dialog(session, f"{name} - Interactive fiction creator", label, failures)
    if loaded is None or not expect_focus(loaded, "Project explorer", f"{label}: after loading", failures):
        return None
    return loaded


def menu_item_names(menu):
    names = []
    for i in range(menu.childCount):
        item = menu.getChildAtIndex(i)
        if item is not None and item.getRoleName() in ("menu item", "check menu item"):
            names.append(item.name)
    return names


def scenario_creator_menus(session, failures):
    """The creator's menus opened from the menu bar by keys, with a project open, and the help box by F1."""
    label = "creator menus"
    loaded = open_creator_project(session, label, failures, "Harbour")
    if loaded is None:
        return
    for title, keys, items in CREATOR_MENUS:
        where = f"{label}: {title}"
        session.keys(keys)
        menu = wait_for(lambda: next((obj for obj, _ in walk(loaded) if obj.getRoleName() == "menu"
                                      and obj.name == title and obj.getState().contains(pyatspi.STATE_SHOWING)),
                                     None), 5.0)
        if menu is None:
            failures.append(f"{where}: {keys} opened no menu named {title!r}\n{describe_tree(loaded)}")
            session.keys("Escape")
            continue
        named = [name.split("\t")[0] for name in menu_item_names(menu)]
        if named != items:
            failures.append(f"{where}: the items read {named}, expected {items}")
        else:
            print(f"ok: {where}: {len(items)} items, each read by its label")
        heard = FOCUS.last()
        if heard is None or heard[0] not in ("menu item", "check menu item", "menu") or not heard[1].strip():
            failures.append(f"{where}: the focus is heard as {heard[:2] if heard else None}")
        screenshot(where)
        session.keys("Escape", "Escape")
        expect_focus(loaded, "Project explorer", f"{where}: after Escape", failures)
    session.keys("F1")
    box = dialog(session, "Creator help", f"{label}: help", failures)
    if box is None:
        return
    expect_named(box, ("OK",), f"{label}: help", failures, "push button")
    if find(box, "Ctrl+S saves.", None) is None and not any(
            "Ctrl+Shift+W runs the Story Wizard." in (text_of(obj) or "") for obj, _ in walk(box)):
        failures.append(f"{label}: help: the box does not read the keys\n{describe_tree(box)}")
    else:
        print(f"ok: {label}: help reads the keys")
    check_window(box, f"{label}: help", failures)
    close_with(session, ["Return"], "Creator help", f"{label}: help", failures)
    expect_focus(loaded, "Project explorer", f"{label}: after the help", failures)


STORY_WIZARD_PAGES = ["Story", "World", "Features", "Goal"]


def scenario_story_wizard(session, failures):
    """Each page of the story wizard, turned by keys on the tab strip, its controls read by their names."""
    label = "story wizard"
    window = dialog(session, "Story wizard", label, failures)
    if window is None:
        return
    expect_focus(window, "Story title", label, failures, roles=("text",))
    tabs = [obj.name for obj, _ in walk(window) if obj.getRoleName() == "page tab"]
    if tabs != STORY_WIZARD_PAGES:
        failures.append(f"{label}: the tabs read {tabs}, expected {STORY_WIZARD_PAGES}")
    else:
        print(f"ok: {label}: the tabs are read by their page names")
    title = find(window, "Story title", "text")
    if title is not None and text_of(title) != "The Cellar":
        failures.append(f"{label}: the title field holds {text_of(title)!r}")
    subprocess.run(["xdotool", "search", "--name", "^Story wizard$", "windowmove", "0", "0"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    expect_named(window, ("Story title", "Author"), label, failures, "text")
    expect_named(window, ("Genre",), label, failures)
    check_window(window, f"{label}: Story page", failures, session)
    pages = {
        "World": lambda where: expect_named(window, ("Starting world", "Room names can be changed later in the source or project explorer."), where,
                                            failures),
        "Features": lambda where: features_page(session, window, where, failures),
        "Goal": lambda where: expect_named(window, ("Goal room, object, or character", "Winning message"), where,
                                           failures, "text"),
    }
    for before, page in zip(STORY_WIZARD_PAGES, STORY_WIZARD_PAGES[1:]):
        where = f"{label}: {page} page"
        # From the tab strip, Right turns to the next page (in the check list Ctrl+Page Down is the list's own).
        if not tab_to(session, before, where, failures):
            return
        session.keys("Right")
        tab = find(window, page, "page tab")
        if tab is None or wait_for(lambda: tab.getState().contains(pyatspi.STATE_SELECTED), 5.0) is None:
            failures.append(f"{where}: Right on the {before!r} tab did not turn to it")
            return
        print(f"ok: {where}: turned to by Right on the tab strip")
        pages[page](where)
        check_window(window, where, failures, session)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def features_page(session, window, where, failures):
    table = find(window, "Starter items", "table")
    if table is None:
        failures.append(f"{where}: no table named 'Starter items'\n{describe_tree(window)}")
    else:
        expected = [("Lamp", False), ("Wearable coat", False), ("Notebook", False), ("Locked door and key", False)]
        if check_list_rows(table) != expected:
            failures.append(f"{where}: the rows read {check_list_rows(table)}, expected {expected}")
        else:
            print(f"ok: {where}: the starter items are read by their names, none ticked")
    expect_named(window, ("Use scoring", "Include a basic help command", "Include an about command"), where,
                 failures, "check box")
    expect_states(window, "Include a basic help command", "check box", [pyatspi.STATE_CHECKED], [], where, failures)
    expect_states(window, "Use scoring", "check box", [], [pyatspi.STATE_CHECKED], where, failures)


def expect_random_destination_editor(session, label, failures):
    """The random destination editor opened over another dialog: named, then closed with Escape."""
    editor = dialog(session, "Random destinations", label, failures)
    if editor is None:
        return False
    expect_named(editor, ("When the reader selects this choice, one destination below is chosen at random. "
                          "Percentages should total 100.", "Random destinations", "Destination passage",
                          "Percentage"), label, failures, "label")
    expect_label_matching(editor, r"Total percentage: [\d.]+ percent", label, failures)
    expect_named(editor, ("Random destination list", "Destination passage for random outcome"), label, failures)
    expect_named(editor, ("Random destination percentage",), label, failures, "spin button")
    expect_named(editor, ("Add random destination", "Update selected random destination",
                          "Delete selected random destination", "OK", "Cancel"), label, failures, "push button")
    check_window(editor, label, failures)
    close_with(session, ["Escape"], "Random destinations", label, failures)
    return True


def scenario_gamebook_random_destination_editor(session, failures):
    label = "gamebook random destination editor"
    window = dialog(session, "Random destinations", label, failures)
    if window is None:
        return
    expect_focus(window, "Random destination list", label, failures, roles=("table", "tree table", "list"))
    if find(window, "Shore \u2014 30 percent") is None:
        failures.append(f"{label}: no row 'Shore \u2014 30 percent'\n{describe_tree(window)}")
    expect_named(window, ("Random destination list", "Destination passage for random outcome"), label, failures)
    expect_named(window, ("Random destination percentage",), label, failures, "spin button")
    expect_named(window, ("Add random destination", "Update selected random destination",
                          "Delete selected random destination", "OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    host_answer(session, ["Escape"], "Cancel", label, failures)


def scenario_gamebook_choice_dialog(session, failures):
    label = "gamebook choice dialog"
    window = dialog(session, "Choice details", label, failures)
    if window is None:
        return
    expect_focus(window, "Choice text", label, failures, roles=("text",))
    expect_named(window, ("Choice text", "Replacement choice text after use, optional"), label, failures, "text")
    expect_named(window, ("Choice text", "Choice destination type", "Single destination passage",
                          "Replacement choice text after use, optional", "Replacement destination, optional",
                          "Conditions may use variables, inventory, visited passages, or dice. Effects may change "
                          "several variables or give/remove several items. Random destination percentages should "
                          "total 100; for example 60 and 40. The Choice text remains the button the reader sees; "
                          "random destinations only decide where that visible choice leads."), label, failures,
                 "label")
    expect_named(window, ("Choice destination type", "Single destination passage", "Choice conditions",
                          "Choice effects", "Replacement destination"), label, failures)
    expect_named(window, ("Choice can be used only once",), label, failures, "check box")
    expect_named(window, ("Add condition", "Edit condition", "Delete condition", "Add effect", "Edit effect",
                          "Delete effect", "Edit random destinations", "OK", "Cancel"), label, failures,
                 "push button")
    check_window(window, label, failures, session)
    # Text, destination type (the single destination is off in random
    # mode), the condition list and its three buttons, the effect list and
    # its three, then the random destinations: the editor opens over the
    # dialog, and closing it brings the focus back to the choice text.
    session.keys(*["Tab"] * 10)
    if not expect_focus(window, "Edit random destinations", label, failures, roles=("push button",)):
        return
    session.keys("space")
    if not expect_random_destination_editor(session, f"{label}: random destinations", failures):
        return
    # Back on the button that opened the editor, as after every dialog.
    expect_focus(window, "Edit random destinations", f"{label}: after the editor", failures, roles=("push button",))
    cancel_dialog_host(session, "Choice details", label, failures)


def scenario_gamebook_choice_refusal(session, failures):
    """Choice details with its text emptied: Enter is refused with a box, and once the box is closed the focus
    is back in the empty text, the field the refusal names."""
    label = "gamebook choice refusal"
    window = dialog(session, "Choice details", label, failures)
    if window is None or not expect_focus(window, "Choice text", label, failures, roles=("text",)):
        return
    session.keys("ctrl+a", "BackSpace")
    # Enter in the field, and OK pressed from the button itself.
    for where, keys in (("Enter in the text", ["Return"]), ("OK", ["space"])):
        where = f"{label}: {where}"
        if keys == ["space"] and not tab_to(session, "OK", where, failures):
            return
        session.keys(*keys)
        if dialog(session, "Could not edit choice", where, failures) is None:
            return
        close_with(session, ["Return"], "Could not edit choice", where, failures)
        expect_focus(window, "Choice text", f"{where}: after the box", failures, roles=("text",))
        # Where a later move of the focus would show.
        time.sleep(1.0)
        expect_focus(window, "Choice text", f"{where}: a moment later", failures, roles=("text",))
    cancel_dialog_host(session, "Choice details", label, failures)


def scenario_gamebook_random_choice_dialog(session, failures):
    label = "gamebook random choice dialog"
    window = dialog(session, "Add random choice", label, failures)
    if window is None:
        return
    expect_focus(window, "Random choice text", label, failures, roles=("text",))
    expect_named(window, ("Random choice text",), label, failures, "text")
    expect_named(window, ("Choice text", "This is the button the reader sees. After entering the text, choose Edit random "
                          "destinations to add the possible passages and percentages.", "No random destinations added yet."), label,
                 failures, "label")
    expect_named(window, ("Edit random destinations", "OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    session.keys("Tab")
    if not expect_focus(window, "Edit random destinations", label, failures, roles=("push button",)):
        return
    session.keys("space")
    if not expect_random_destination_editor(session, f"{label}: random destinations", failures):
        return
    # Back on the button that opened the editor, as after every dialog.
    expect_focus(window, "Edit random destinations", f"{label}: after the editor", failures, roles=("push button",))
    cancel_dialog_host(session, "Add random choice", label, failures)


def scenario_gamebook_variable_dialog(session, failures):
    label = "gamebook variable dialog"
    title = "Variable and statistic details"
    window = dialog(session, title, label, failures)
    if window is None:
        return
    expect_focus(window, "Variable name", label, failures, roles=("text",))
    fields = ("Variable name", "Starting value", "Minimum value, optional", "Maximum value, optional")
    expect_named(window, fields, label, failures, "text")
    expect_named(window, fields + ("Variable type",), label, failures, "label")
    expect_named(window, ("Variable type",), label, failures)
    expect_named(window, ("Show variable in stats panel",), label, failures, "check box")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    # A refused OK keeps the dialog and what was typed.
    session.keys("ctrl+a", "BackSpace", "Return")
    box = dialog(session, "Could not edit variable", f"{label}: an empty name", failures)
    if box is None:
        return
    close_with(session, ["Return"], "Could not edit variable", f"{label}: an empty name", failures)
    if session.window(title, 5.0) is None:
        failures.append(f"{label}: the refused OK closed the dialog")
    else:
        print(f"ok: {label}: a refused OK keeps the dialog open")
        expect_focus(window, "Variable name", f"{label}: after the refusal", failures, roles=("text",))
    cancel_dialog_host(session, title, label, failures)


def scenario_gamebook_item_dialog(session, failures):
    label = "gamebook item dialog"
    window = dialog(session, "Inventory item", label, failures)
    if window is None:
        return
    expect_focus(window, "Item name", label, failures, roles=("text",))
    expect_named(window, ("Item name", "Item description"), label, failures, "text")
    expect_named(window, ("Item name", "Item description"), label, failures, "label")
    expect_named(window, ("Player starts with this item",), label, failures, "check box")
    expect_named(window, ("OK", "Cancel"), label, failures, "push button")
    check_window(window, label, failures, session)
    cancel_dialog_host(session, "Inventory item", label, failures)


def prepare_fake_t3make(session):
    """The fake compiler remembered as the TADS compiler, as a user who chose it would have it."""
    compiler = os.path.join(session.home, "kit", "bin", "t3make")
    os.makedirs(os.path.dirname(compiler), exist_ok=True)
    shutil.copy2(os.path.join(os.path.dirname(session.binary), "tools", "fake_t3make"), compiler)
    os.makedirs(session.save_directory, exist_ok=True)
    with open(os.path.join(session.save_directory, "development_tools.json"), "w", encoding="utf-8") as out:
        json.dump({"t3make": compiler}, out)


def build_menu_item(session, window, name, label, failures):
    """Opens the TADS window's Build menu by keys and runs the item heard as name."""
    session.keys("alt+b")
    for _ in range(8):
        heard = FOCUS.last() or ("", "")
        if heard[0] == "menu item" and heard[1].split("\t")[0] == name:
            session.keys("Return")
            return True
        session.keys("Down")
    failures.append(f"{label}: the Build menu's keys did not reach {name!r}; heard {FOCUS.last()!r}")
    session.keys("Escape", "Escape")
    return False


def scenario_tads_build_and_viewers(session, failures):
    """A new TADS project's health box, build results and both generated-text viewers, reached by keys."""
    label = "TADS build and viewers"
    scenario_tads_workspace_window(session, failures)
    title = "Harbour - TADS 3 creator"
    window = session.window(title, 5.0)
    if window is None:
        return
    project = os.path.join(session.save_directory, "projects", "Harbour.tads3")
    with open(os.path.join(project, "fake_t3make.json"), "w", encoding="utf-8") as out:
        json.dump({"game": True, "stdout": "story.t(1): warning: a warning from the fake compiler"}, out)

    expect_focus(window, "TADS project explorer", f"{label}: before", failures)
    session.keys("ctrl+F8")
    health = dialog(session, "TADS project health", f"{label}: health", failures)
    if health is not None:
        if not any("No obvious project problems found." in (text_of(obj) or obj.name or "")
                   for obj, _ in walk(health)):
            failures.append(f"{label}: health: the box does not read its report\n{describe_tree(health)}")
        else:
            print(f"ok: {label}: health: the report is read")
        check_window(health, f"{label}: health", failures)
        close_with(session, ["Return"], "TADS project health", f"{label}: health", failures)

    session.keys("F8")
    results = dialog(session, "TADS build succeeded", f"{label}: results", failures)
    if results is not None:
        expect_focus(results, "TADS compiler problems", f"{label}: results", failures)
        expect_named(results, ("Raw TADS compiler output",), f"{label}: results", failures, "text")
        check_window(results, f"{label}: results", failures, session)
        close_with(session, ["Escape"], "TADS build succeeded", f"{label}: results", failures)
        if not os.path.isfile(os.path.join(project, "Build", "Harbour.t3")):
            failures.append(f"{label}: the build left no game")

    for viewer, item in (("Generated TADS source", "View generated source"),
                         ("Generated TADS makefile", "View generated makefile")):
        where = f"{label}: {viewer}"
        expect_focus(window, "TADS project explorer", f"{where}: before", failures)
        if not build_menu_item(session, window, item, where, failures):
            continue
        shown = dialog(session, viewer, where, failures)
        if shown is None:
            continue
        expect_focus(shown, viewer, where, failures, roles=("text",))
        screenshot(where)
        check_window(shown, where, failures, session)
        close_with(session, ["Escape"], viewer, where, failures)
    check_window(window, label, failures, session)


def write_inform_toolchain(session, fixture, wait_for_file=None):
    """toolchain-z8.json in the save folder: fake_inform writes the Inform 6 fixture as
    Build/auto.inf (first waiting for `wait_for_file`), then Debian's inform6 compiles it."""
    tools = os.path.join(os.path.dirname(session.real_binary), "tools")
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "inform_build")
    with open(os.path.join(fixtures, fixture), encoding="utf-8") as f:
        source = f.read()
    first = (["--wait-for", wait_for_file, "20"] if wait_for_file else []) + ["--write", "Build/auto.inf", source]
    manifest = {
        "output": "Build/output.z8",
        "steps": [
            {"name": "Inform 7 translation", "executable": os.path.join(tools, "fake_inform"), "args": first},
            {"name": "Inform 6 compilation", "executable": "/usr/bin/inform6",
             "args": ["-E2wSDv8", "+include_path=/usr/share/inform6/library", "{project}/Build/auto.inf",
                      "{output}"]},
        ],
    }
    os.makedirs(session.save_directory, exist_ok=True)
    with open(os.path.join(session.save_directory, "toolchain-z8.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f)


def prepare_inform_toolchain(session):
    session.real_binary = session.binary
    if not (os.access("/usr/bin/inform6", os.X_OK) and os.path.isdir("/usr/share/inform6/library")):
        session.skipped = "inform6 or its library is not installed"
        return
    if not os.access(os.path.join(os.path.dirname(session.binary), "tools", "fake_inform"), os.X_OK):
        session.skipped = "tools/fake_inform is not built"
        return
    session.heard_flag = os.path.join(session.home, "building-heard")
    write_inform_toolchain(session, "cellar.inf", session.heard_flag)


class InsertedTexts:
    """Every text the program's labels are told to have gained, read from the events themselves: asking the
    program for a label's text would wait while the program is busy, as it is during a build."""

    def __init__(self):
        self.heard = []
        self._listener = self._event
        pyatspi.Registry.registerEventListener(self._listener, "object:text-changed:insert")

    def _event(self, event):
        try:
            if isinstance(event.any_data, str) and event.any_data:
                self.heard.append(event.any_data)
        except Exception:
            pass

    def wait_for_text(self, text, timeout=5.0):
        return wait_for(lambda: text if (pump() or True) and text in self.heard else None, timeout)

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._listener, "object:text-changed:insert")


def activate_window(name):
    subprocess.run(["xdotool", "search", "--name", "^" + re.escape(name) + "$", "windowactivate", "--sync"],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)


def scenario_creator_build_and_play(session, failures):
    """The output format chosen from the Build menu by keys, F9 heard building and the game opened in the
    player, then a broken source's problems listed, the first leading to its line."""
    label = "creator build and play"
    title = "Cellar - Interactive fiction creator"
    loaded = open_creator_project(session, label, failures, "Cellar")
    if loaded is None:
        return
    status = InsertedTexts()
    try:
        # Build menu: Build game, Preview or play, Check Story Health, Development Studio, Release Centre,
        # then Output format.
        session.keys("alt+b")
        session.keys(*["Down"] * 5)
        session.keys("Return")
        chooser = dialog(session, "Choose parser output format", f"{label}: output format", failures)
        if chooser is None:
            return
        expect_focus(chooser, "Output format", f"{label}: output format", failures)
        expect_named(chooser, ("OK", "Cancel"), f"{label}: output format", failures, "push button")
        rows = [obj.name for obj, _ in walk(chooser) if obj.getRoleName() in ("table cell", "list item")]
        if rows[:2] != ["Glulx (.ulx)", "Z-machine Version 8 (.z8)"]:
            failures.append(f"{label}: the output formats read {rows}")
        screenshot(f"{label}: output format")
        check_window(chooser, f"{label}: output format", failures, session)
        session.keys("Down", "Return")
        if status.wait_for_text("Build output set to Z-machine Version 8.") is None:
            failures.append(f"{label}: choosing Z-machine was not heard (heard {status.heard!r})")
        else:
            print(f"ok: {label}: the output format is chosen by keys and heard")
        expect_focus(loaded, "Project explorer", f"{label}: after the output format", failures)

        # The build waits until the listener has heard that it started: heard only afterwards, it would fail.
        session.keys("F9")
        if status.wait_for_text("Building game...", 20.0) is None:
            failures.append(f"{label}: 'Building game...' was not heard while building (heard {status.heard!r})")
            return
        open(session.heard_flag, "w").close()
        print(f"ok: {label}: 'Building game...' is heard before the build returns")
        if status.wait_for_text("Game opened in the player. Close it to continue editing.", 30.0) is None:
            failures.append(f"{label}: the game was not reported opened (heard {status.heard!r})")
            return
        player = main_frame(session, failures)
        output = find(player, "Output.", "text") if player is not None else None
        opening = "A low cellar with a brass lamp on the floor."
        if output is None or wait_for(lambda: opening in text_of(output), 20.0) is None:
            failures.append(f"{label}: the player does not show the game: {text_of(output) if output else None!r}")
        else:
            print(f"ok: {label}: the player shows dfrotz's opening text")

        # A source the real compiler refuses: its problems are listed, and Enter on one moves the caret there.
        write_inform_toolchain(session, "broken.inf")
        activate_window(title)
        # The source shown and made long enough for the compiler's line 17 (F8 saves it first).
        session.keys("alt+v", "Return")
        expect_focus(loaded, "Inform source editor, optional advanced editing", f"{label}: the source", failures, roles=("text",))
        session.keys("ctrl+End")
        subprocess.run(["xdotool", "key", "--clearmodifiers", "--repeat", "16", "--delay", "40", "Return"],
                       check=False)
        time.sleep(0.5)
        session.keys("F8")
        results = dialog(session, "Build Results", f"{label}: build results", failures)
        if results is None:
            return
        expect_focus(results, "Compiler problems", f"{label}: build results", failures)
        expect_cells(results, "Compiler problems", {(0, 0): "Error", (0, 1): "17"}, f"{label}: build results",
                     failures)
        screenshot(f"{label}: build results")
        check_window(results, f"{label}: build results", failures, session)
        session.keys("Return")
        if session.gone("Build Results") is None:
            failures.append(f"{label}: Enter on a problem did not close the results")
            return
        def jump_then_failure():
            moved = [i for i, t in enumerate(status.heard) if t == "Moved to line 17."]
            failed = [i for i, t in enumerate(status.heard) if t.startswith("Build failed with ")]
            return moved and failed and moved[0] < failed[-1]

        if wait_for(lambda: pump() or jump_then_failure(), 5.0) is None:
            failures.append(f"{label}: the jump, then the failure, were not heard (heard {status.heard!r})")
        else:
            print(f"ok: {label}: Enter on the first problem moves to line 17, then the failure is heard")
        # The screen reader reads the line from the editor, which keeps the focus.
        time.sleep(1.0)
        expect_focus(loaded, "Inform source editor, optional advanced editing", f"{label}: after the jump", failures,
                     roles=("text",))
    finally:
        status.stop()


def escape_story_wizard(session, label, failures):
    """The story wizard opens by itself after a new Inform project; Escape keeps the opening text."""
    where = f"{label}: story wizard"
    wizard = dialog(session, "Story wizard", where, failures)
    if wizard is None or not expect_focus(wizard, "Story title", where, failures, roles=("text",)):
        return False
    close_with(session, ["Escape"], "Story wizard", where, failures)
    return True


def new_event_from_browser(session, browser, template_steps, label, failures):
    """New event in the browser, a logic template applied by keys, OK: the browser comes back, or None."""
    if not tab_to(session, "New story event", label, failures):
        return None
    session.keys("space")
    editor = dialog(session, EDITOR, label, failures)
    if editor is None or not expect_focus(editor, "Event name", label, failures, roles=("text",)):
        return None
    check_window(editor, label, failures, session)
    if not tab_to(session, "Logic template", label, failures):
        return None
    session.keys(*(["Down"] * template_steps))
    if not tab_to(session, "Apply logic template", label, failures):
        return None
    session.keys("space")
    name = find(editor, "Event name", "text")
    if wait_for(lambda: name is not None and text_of(name), 5.0) is None:
        failures.append(f"{label}: the template filled no event name")
        return None
    print(f"ok: {label}: the template named the event {text_of(name)!r}")
    if not tab_to(session, "Event name", label, failures):
        return None
    session.keys("Return")
    if not session.gone(EDITOR):
        failures.append(f"{label}: Enter did not end the story logic editor")
        return None
    return dialog(session, "Story events", f"{label}: browser again", failures)


def scenario_creator_story_events(session, failures):
    """A new project by keys: the story wizard by itself, which replaces the untouched opening text without a
    question; then Ctrl+E and two new events from the browser, which comes back each time with the focus inside."""
    label = "creator story events"
    new = new_project_dialog(session, label, failures)
    if new is None:
        return
    session.type("Beacon")
    session.keys("Return")
    where = f"{label}: story wizard"
    wizard = dialog(session, "Story wizard", where, failures)
    if wizard is None or not expect_focus(wizard, "Story title", where, failures, roles=("text",)):
        return
    title = find(wizard, "Story title", "text")
    if title is None or text_of(title) != "Beacon":
        failures.append(f"{where}: the title field does not start with the project's title")
    check_window(wizard, where, failures, session)
    if not tab_to(session, "Story title", where, failures):
        return
    session.keys("Return")
    if not session.gone("Story wizard"):
        failures.append(f"{where}: Enter did not end the wizard")
        return
    # The starter story's title, changed since the last save.
    loaded = dialog(session, "Beacon * - Interactive fiction creator", label, failures)
    if loaded is None:
        return
    tree = find(loaded, "Project explorer")
    rows = [text_of(obj) for obj, _ in walk(tree)] if tree is not None else []
    if not any(row.startswith("Rooms, ") and row != "Rooms, none" for row in rows):
        failures.append(f"{label}: the starter story's rooms are not in the explorer; rows: {rows}")
    if not expect_focus(loaded, "Project explorer", f"{label}: after the starter story", failures):
        return

    session.keys("ctrl+e")
    browser = dialog(session, "Story events", f"{label}: browser", failures)
    if browser is None or not expect_focus(browser, "Managed story events", f"{label}: browser", failures):
        return
    check_window(browser, f"{label}: browser", failures, session)
    for count, steps in ((1, 5), (2, 6)):
        where = f"{label}: new event {count}"
        browser = new_event_from_browser(session, browser, steps, where, failures)
        if browser is None:
            return
        # The explorer's focus return after the add is due meanwhile: the browser must keep the focus.
        time.sleep(0.6)
        if not expect_focus(browser, "Managed story events", f"{where}: half a second later", failures):
            return
        cells = [obj.name for obj, _ in walk(browser) if obj.getRoleName() == "table cell"]
        if len(cells) != count:
            failures.append(f"{where}: the browser lists {cells}, expected {count} events")
        else:
            print(f"ok: {where}: the browser lists {cells}")
    screenshot(f"{label} with two events")
    check_window(browser, f"{label}: browser with two events", failures, session)
    close_with(session, ["Escape"], "Story events", f"{label}: browser", failures)


def open_new_gamebook(session, label, failures, name):
    """From the home screen by keys: a new choice-based gamebook named `name`; its editor window, the passage
    list focused, or None."""
    new = new_project_dialog(session, label, failures)
    if new is None:
        return None
    session.type(name)
    if not choose_by_key(session, "Tab", "Author name, optional", "text", label, failures):
        return None
    session.keys("Tab")
    if not choose_by_key(session, "Down", "Parser interactive fiction with TADS 3 - players type commands",
                         "radio button", label, failures) or \
            not choose_by_key(session, "Down", "Choice-based gamebook - players choose presented options",
                              "radio button", label, failures):
        return None
    session.keys("Return")
    window = dialog(session, f"{name} - Choice story creator", label, failures)
    if window is None or not expect_focus(window, "Passage list", label, failures):
        return None
    # Past the window's own focus return.
    wait_for(lambda: None, 0.5, interval=0.1)
    return window


def gamebook_dialog(session, keys, title, focus, label, failures, roles=None):
    """Opens the dialog `title` by `keys`: named, the focus on `focus`, every focusable control named."""
    session.keys(*keys)
    window = dialog(session, title, label, failures)
    if window is None:
        return None
    expect_focus(window, focus, label, failures, roles=roles)
    check_window(window, label, failures)
    return window


def gamebook_escape(session, window, title, back_to, label, failures):
    """Escape closes `title`, and the focus comes back to `back_to` in the editor window."""
    close_with(session, ["Escape"], title, label, failures)
    expect_focus(window, back_to, f"{label}: after Escape", failures)


def scenario_gamebook_window_dialogs(session, failures):
    """The gamebook editor window's dialogs opened by keys from the window, each closed with Escape."""
    label = "gamebook window dialogs"
    window = open_new_gamebook(session, label, failures, "Cove Tales")
    if window is None:
        return

    where = f"{label}: passage details"
    passage = gamebook_dialog(session, ["ctrl+shift+p"], "Passage details", "Passage title", where, failures,
                              roles=("text",))
    if passage is not None:
        for button, title, first in (("Add condition", "Condition", "Condition type"),
                                     ("Add effect", "Effect", "Effect type")):
            inner = f"{where}: {title.lower()}"
            if not tab_to(session, button, inner, failures):
                break
            editor = gamebook_dialog(session, ["space"], title, first, inner, failures)
            if editor is None:
                break
            close_with(session, ["Escape"], title, inner, failures)
        gamebook_escape(session, window, "Passage details", "Passage list", where, failures)

    where = f"{label}: choice details"
    choice = gamebook_dialog(session, ["ctrl+shift+c"], "Choice details", "Choice text", where, failures,
                             roles=("text",))
    if choice is not None:
        if tab_to(session, "Choice destination type", where, failures):
            session.keys("Down", "Down")
            if tab_to(session, "Edit random destinations", where, failures):
                session.keys("space")
                expect_random_destination_editor(session, f"{where}: random destinations", failures)
                expect_focus(choice, "Edit random destinations", f"{where}: after the random destinations",
                             failures, roles=("push button",))
        gamebook_escape(session, window, "Choice details", "Choice list", where, failures)

    where = f"{label}: random choice"
    # The Add menu: Passage, Choice, Random choice.
    if gamebook_dialog(session, ["alt+a", "Down", "Down", "Return"], "Add random choice", "Random choice text",
                       where, failures, roles=("text",)) is not None:
        gamebook_escape(session, window, "Add random choice", "Choice list", where, failures)

    where = f"{label}: variable details"
    if gamebook_dialog(session, ["ctrl+shift+v"], "Variable and statistic details", "Variable name", where,
                       failures, roles=("text",)) is not None:
        gamebook_escape(session, window, "Variable and statistic details", "Passage list", where, failures)

    # The Edit menu: Edit, Delete, Make the beginning, then past the separator the three below.
    where = f"{label}: variable manager"
    if gamebook_dialog(session, ["alt+e", "Down", "Down", "Down", "Return"], "Gamebook variables",
                       "Variable list", where, failures) is not None:
        gamebook_escape(session, window, "Gamebook variables", "Passage list", where, failures)

    where = f"{label}: inventory manager"
    items = gamebook_dialog(session, ["alt+e", "Down", "Down", "Down", "Down", "Return"], "Inventory items",
                            "Inventory item list", where, failures)
    if items is not None:
        inner = f"{where}: item"
        # The list's Menu key: the popup opens with its first entry, Add item, highlighted.
        if gamebook_dialog(session, ["Menu", "Return"], "Inventory item", "Item name", inner, failures,
                           roles=("text",)) is not None:
            close_with(session, ["Escape"], "Inventory item", inner, failures)
            expect_focus(items, "Inventory item list", f"{inner}: after Escape", failures)
        gamebook_escape(session, window, "Inventory items", "Passage list", where, failures)

    where = f"{label}: settings"
    title = "Gamebook story and reader settings"
    if gamebook_dialog(session, ["alt+e", "Down", "Down", "Down", "Down", "Down", "Return"], title,
                       "Header shown on every passage", where, failures, roles=("text",)) is not None:
        gamebook_escape(session, window, title, "Passage list", where, failures)

    where = f"{label}: incoming links"
    # The passage popup, opened with Add highlighted: Edit, Duplicate, Show passages linking here.
    session.keys("shift+F10", "Down", "Down", "Down", "Return")
    box = dialog(session, "Incoming passage links", where, failures)
    if box is not None:
        if not any("No passages currently link here." in (text_of(obj) or obj.name or "") for obj, _ in walk(box)):
            failures.append(f"{where}: the box does not say that nothing links here\n{describe_tree(box)}")
        else:
            print(f"ok: {where}: the box says that nothing links here")
        check_window(box, where, failures)
        gamebook_escape(session, window, "Incoming passage links", "Passage list", where, failures)
    # A manager's close counts as a change, so the title carries the unsaved mark.
    if not window.name.endswith("Choice story creator *"):
        failures.append(f"{label}: the window title is {window.name!r}, without the unsaved mark")
    screenshot(label)


GAMEBOOK_MENUS = [
    ("File", "alt+f", ["Save", "Close"]),
    ("Add", "alt+a", ["Passage...", "Choice...", "Random choice...", "Variable / statistic...", "Inventory item..."]),
    ("Edit", "alt+e", ["Edit selected passage...", "Delete selected passage", "Make selected passage the beginning",
                       "Manage variables and stats...", "Manage inventory items...", "Story and reader settings..."]),
    ("Build", "alt+b", ["Check Story Health", "Preview in browser", "Build HTML release"]),
]


def scenario_gamebook_window_menus(session, failures):
    """The gamebook window's four menus by keys, its story health report, and the question on closing changed."""
    label = "gamebook window menus"
    window = open_new_gamebook(session, label, failures, "Reef Tales")
    if window is None:
        return
    for title, keys, items in GAMEBOOK_MENUS:
        where = f"{label}: {title}"
        session.keys(keys)
        menu = wait_for(lambda: next((obj for obj, _ in walk(window) if obj.getRoleName() == "menu"
                                      and obj.name == title and obj.getState().contains(pyatspi.STATE_SHOWING)),
                                     None), 5.0)
        if menu is None:
            failures.append(f"{where}: {keys} opened no menu named {title!r}\n{describe_tree(window)}")
            session.keys("Escape")
            continue
        named = [name.split("\t")[0] for name in menu_item_names(menu)]
        if named != items:
            failures.append(f"{where}: the items read {named}, expected {items}")
        else:
            print(f"ok: {where}: {len(items)} items, each read by its label")
        screenshot(where)
        session.keys("Escape", "Escape")
        expect_focus(window, "Passage list", f"{where}: after Escape", failures)

    where = f"{label}: story health"
    report = gamebook_dialog(session, ["ctrl+F8"], "Gamebook Story Health", "Gamebook Story Health results", where,
                             failures)
    if report is not None:
        expect_named(report, ("OK",), where, failures, "push button")
        gamebook_escape(session, window, "Gamebook Story Health", "Passage list", where, failures)

    where = f"{label}: closing changed"
    if not tab_to(session, "Passage title", where, failures):
        return
    session.keys("End")
    session.type("s")
    session.keys("alt+F4")
    box = dialog(session, "Unsaved gamebook", where, failures)
    if box is None:
        return
    if not any("Save changes before closing?" in (text_of(obj) or obj.name or "") for obj, _ in walk(box)):
        failures.append(f"{where}: the question is not read\n{describe_tree(box)}")
    expect_named(box, ("Yes", "No", "Cancel"), where, failures, "push button")
    check_window(box, where, failures)
    close_with(session, ["Escape"], "Unsaved gamebook", where, failures)
    if session.window(window.name, 3.0) is None:
        failures.append(f"{where}: Escape on the question closed the window")
    else:
        print(f"ok: {where}: Escape on the question keeps the window")
    screenshot(where)


def open_tads_window(session, label, failures, name):
    """Home, Create a game, a new TADS 3 project by keys: its window with the explorer focused, or None."""
    new = new_project_dialog(session, label, failures)
    if new is None:
        return None
    session.type(name)
    tads = "Parser interactive fiction with TADS 3 - players type commands"
    for _ in range(8):
        if (FOCUS.last() or ("", ""))[0] == "radio button":
            break
        session.keys("Tab")
    for _ in range(3):
        if (FOCUS.last() or ("", ""))[:2] == ("radio button", tads):
            break
        session.keys("Down")
    for _ in range(8):
        if (FOCUS.last() or ("", ""))[:2] == ("text", "Project name"):
            break
        session.keys("shift+Tab")
    session.keys("Return")
    if not session.gone("Create a new interactive fiction project"):
        failures.append(f"{label}: Enter did not close the new-project dialog")
        return None
    window = dialog(session, f"{name} - TADS 3 creator", label, failures)
    if window is None or not expect_focus(window, "TADS project explorer", f"{label}: opened", failures):
        return None
    return window


def tads_menu_entry(session, keys, entry, where, failures):
    """Opens a menu by keys, goes down to the entry heard by that label and runs it with Return."""
    session.keys(*keys)
    for _ in range(20):
        heard = FOCUS.last()
        if heard is not None and heard[0] == "menu item" and heard[1].split("\t")[0] == entry:
            session.keys("Return")
            return True
        count = len(FOCUS.heard)
        session.keys("Down", pause=0.05)
        wait_for(lambda: len(FOCUS.heard) > count, 2.0, interval=0.05)
    failures.append(f"{where}: Down never reached a menu entry heard as {entry!r}; heard {FOCUS.last()!r}")
    session.keys("Escape", "Escape")
    return False


def tads_explorer_row(session, window, row, where, failures):
    """Up, then Down, through the explorer to the row reading `row` at its start: whether it got there."""
    tree = find(window, "TADS project explorer", "tree table")

    def selected_row():
        for obj, _ in walk(tree):
            try:
                if obj.getRoleName() == "table cell" and obj.getState().contains(pyatspi.STATE_SELECTED):
                    text = text_of(obj) or obj.name
                    if text:
                        return text
            except Exception:
                continue
        return ""

    for key in ("Up", "Down"):
        for _ in range(24):
            if selected_row().startswith(row):
                return True
            session.keys(key, pause=0.1)
    failures.append(f"{where}: the arrow keys never reached an explorer row reading {row!r}; on {selected_row()!r}")
    return False


def walk_tads_dialog(session, window, name, first, where, failures, roles=None, confirm=None):
    """The dialog the keys opened: named, focused on its first field, every control named round the Tab
    cycle; then typed into and OK pressed when `confirm` is a text, else Escape. The explorer has the
    focus again afterwards."""
    box = dialog(session, name, where, failures)
    if box is None:
        return False
    expect_focus(box, first, where, failures, roles=roles)
    check_window(box, where, failures, session)
    if confirm is None:
        close_with(session, ["Escape"], name, where, failures)
    else:
        # A text goes into the first field; a pair's second part into the
        # field just before the buttons.
        texts = (confirm,) if isinstance(confirm, str) else confirm
        session.type(texts[0])
        # Cancel stands left of OK, and before it in the Tab order.
        session.keys("shift+Tab")
        if len(texts) > 1:
            session.keys("shift+Tab", "shift+Tab")
            session.type(texts[1])
            session.keys("Tab", "Tab")
        if (FOCUS.last() or ("", ""))[:2] != ("push button", "OK"):
            failures.append(f"{where}: Shift+Tab from the first field did not reach OK; heard {FOCUS.last()!r}")
            close_with(session, ["Escape"], name, where, failures)
            return False
        close_with(session, ["space"], name, where, failures)
    return expect_focus(window, "TADS project explorer", f"{where}: closed", failures)


TADS_ADD_DIALOGS = [
    ("Room...", "TADS room", "Room name", "Pier"),
    ("Object...", "TADS object", "Object name", "rope"),
    ("Character...", "TADS character", "Character name", "sailor"),
    ("Connection...", "Connect TADS rooms", "From room", None),
    ("Conversation topic...", "TADS conversation topic", "Character", None),
    ("Door...", "TADS door", "Door name", None),
    ("Timed event...", "TADS timed event", "Event name", None),
    ("Boolean variable...", "TADS boolean variable", "Variable name", None),
    ("Custom verb...", "TADS custom verb", "Verb name", None),
    ("First-class interaction...", "TADS interaction", "Interaction name", None),
    ("Give item to character...", "TADS give item interaction", "Interaction name", None),
    ("Win/loss condition...", "TADS ending condition", "Ending name", ("Safe", "You are safe.")),
]


def scenario_tads_window_dialogs(session, failures):
    """From a new TADS project's window by keys: every Add dialog, the editors by Enter on a node, the
    rename prompt by Ctrl+R, the context menu by Shift+F10 and the Menu key, and a room deleted."""
    label = "TADS window dialogs"
    window = open_tads_window(session, label, failures, "Harbour")
    if window is None:
        return
    heard = StatusChanges("TADS creator status")
    try:
        for entry, name, first, confirm in TADS_ADD_DIALOGS:
            where = f"{label}: Add > {entry}"
            if not tads_menu_entry(session, ["alt+a"], entry, where, failures):
                return
            roles = ("text",) if first.endswith("name") else None
            if not walk_tads_dialog(session, window, name, first, where, failures, roles=roles, confirm=confirm):
                return
        if heard.wait_for_text("Added room: Pier.") is None:
            failures.append(f"{label}: the added room was not heard on the status line; heard {heard.heard!r}")

        # Enter on a node opens its editor; the ending's too.
        for row, name, first in (("Pier", "TADS room", "Room name"), ("rope", "TADS object", "Object name"),
                                 ("sailor", "TADS character", "Character name"),
                                 ("Safe", "TADS ending condition", "Ending name")):
            where = f"{label}: Enter on {row!r}"
            if not tads_explorer_row(session, window, row, where, failures):
                return
            session.keys("Return")
            if not walk_tads_dialog(session, window, name, first, where, failures, roles=("text",)):
                return

        where = f"{label}: Ctrl+R on 'Pier'"
        if not tads_explorer_row(session, window, "Pier", where, failures):
            return
        session.keys("ctrl+r")
        if not walk_tads_dialog(session, window, "Rename", "New name for Pier", where, failures, roles=("text",)):
            return

        # The context menu from the keyboard, walked and closed; then "Set as starting room" chosen.
        menu_entries = ["Add room...", "Add object...", "Add character...", "Add conversation topic...",
                        "Add door...", "Add timed event...", "Add boolean variable...", "Add custom verb...",
                        "Add first-class interaction...", "Add give interaction...", "Add win/loss condition...",
                        "Add connection...", "Edit", "Duplicate", "Set as starting room", "Show references",
                        "Delete"]
        for keys in ("shift+F10", "Menu"):
            where = f"{label}: {keys} on 'Pier'"
            if not tads_explorer_row(session, window, "Pier", where, failures):
                return
            session.keys(keys)
            menu = wait_for(lambda: next((obj for obj, _ in walk(session.app) if obj.getRoleName() == "menu"
                                          and obj.getState().contains(pyatspi.STATE_SHOWING)
                                          and "Set as starting room" in menu_item_names(obj)), None), 5.0)
            if menu is None:
                failures.append(f"{where}: no context menu came up")
                session.keys("Escape")
                continue
            named = menu_item_names(menu)
            if named != menu_entries:
                failures.append(f"{where}: the entries read {named}, expected {menu_entries}")
            else:
                print(f"ok: {where}: {len(named)} entries, each read by its label")
            screenshot(where)
            if keys == "Menu":
                session.keys("Escape")
                expect_focus(window, "TADS project explorer", f"{where}: after Escape", failures)
                continue
            for _ in range(20):
                last = FOCUS.last()
                if last is not None and last[0] == "menu item" and last[1] == "Set as starting room":
                    break
                count = len(FOCUS.heard)
                session.keys("Down", pause=0.05)
                wait_for(lambda: len(FOCUS.heard) > count, 2.0, interval=0.05)
            session.keys("Return")
            if heard.wait_for_text("Starting room updated.") is None:
                failures.append(f"{where}: 'Set as starting room' was not heard done; heard {heard.heard!r}")
            else:
                print(f"ok: {where}: 'Set as starting room' chosen by keys and heard done")
            expect_focus(window, "TADS project explorer", f"{where}: after the menu", failures)

        # Delete on a room: Enter answers the question's default, No, and keeps the room; Alt+Y then
        # deletes it, what went is heard and the explorer has the focus.
        where = f"{label}: Delete on 'Pier'"
        if not tads_explorer_row(session, window, "Pier", where, failures):
            return
        count = len(heard.heard)
        session.keys("Delete")
        question = dialog(session, "Delete room", where, failures)
        if question is None:
            return
        session.keys("Return")
        if not session.gone("Delete room"):
            failures.append(f"{where}: Enter did not answer the question")
            return
        if any(text.startswith("Deleted room") for text in heard.heard[count:]):
            failures.append(f"{where}: Enter deleted the room, though No is the default")
            return
        print(f"ok: {where}: Enter on the question keeps the room")
        if not tads_explorer_row(session, window, "Pier", where, failures):
            return
        count = len(heard.heard)
        session.keys("Delete")
        if dialog(session, "Delete room", where, failures) is None:
            return
        session.keys("alt+y")
        if not session.gone("Delete room"):
            failures.append(f"{where}: Alt+Y did not answer the question")
            return
        # The rope went with the pier; the status line says so.
        said = "Deleted room 'Pier'."
        if wait_for(lambda: any(text.startswith(said) for text in heard.heard[count:]) or None, 5.0) is None:
            failures.append(f"{where}: what went was not heard after the deletion; heard {heard.heard[count:]!r}")
        else:
            print(f"ok: {where}: the room is gone and what went with it heard")
        expect_focus(window, "TADS project explorer", f"{where}: after the deletion", failures)
    finally:
        heard.stop()


CREATOR_ADD_WIZARDS = [
    (0, "ctrl+shift+r", "Add a room", "Room name"),
    (1, None, "Add custom directions", "Direction name"),
    (2, "ctrl+shift+o", "Add an object", None),
    (3, "ctrl+shift+c", "Connect two rooms", "First room"),
    (4, "ctrl+shift+d", "Add a door", "Door name"),
    (5, "ctrl+shift+g", "Add a region", "Region name"),
]


def open_wizard_and_cancel(session, loaded, keys, title, first, where, failures):
    session.keys(*keys)
    window = dialog(session, title, where, failures)
    if window is None:
        session.keys("Escape")
        return
    if first is not None:
        expect_focus(window, first, where, failures)
    check_window(window, where, failures)
    close_with(session, ["Escape"], title, where, failures)
    expect_focus(loaded, "Project explorer", f"{where}: after Escape", failures)


def scenario_creator_add_wizards(session, failures):
    """The six place and thing wizards opened from a project by their keys and from the Add menu; a room added."""
    label = "creator add wizards"
    loaded = open_creator_project(session, label, failures, "Quay")
    if loaded is None:
        return
    for position, key, title, first in CREATOR_ADD_WIZARDS:
        if key is not None:
            open_wizard_and_cancel(session, loaded, [key], title, first, f"{label}: {title} by {key}", failures)
        # From the menu bar: the Add menu opens on its first item.
        open_wizard_and_cancel(session, loaded, ["alt+a"] + ["Down"] * position + ["Return"], title, first,
                               f"{label}: {title} from the Add menu", failures)
    heard = StatusChanges("Creator status")
    try:
        session.keys("ctrl+shift+r")
        if dialog(session, "Add a room", label, failures) is None:
            return
        session.type("Hall")
        session.keys("Return")
        if heard.wait_for_text("Added room: Hall.") is None:
            failures.append(f"{label}: 'Added room: Hall.' was not heard on the status line; heard {heard.heard!r}")
        else:
            print(f"ok: {label}: 'Added room: Hall.' is heard on the status line")
    finally:
        heard.stop()
    # Adding a room leaves the focus where it was.
    expect_focus(loaded, "Project explorer", f"{label}: after adding a room", failures)
    screenshot(f"{label} after adding a room")


def showing_menu(session):
    """The explorer's popup menu on screen, wherever the toolkit put it among the program's windows: the
    showing menu that offers View source (the menu bars' menus count as showing too)."""
    for frame in frames(session.app):
        for obj, _ in walk(frame):
            try:
                if obj.getRoleName() == "menu" and obj.getState().contains(pyatspi.STATE_SHOWING) and \
                        "View source" in menu_item_names(obj):
                    return obj
            except Exception:
                continue
    return None


ITEM_MENU = ["Edit details...", "Rename...", "Delete...", "View source"]


def scenario_creator_item_menu(session, failures):
    """The explorer's item menu on a room by Shift+F10; the world map, the search and the rename dialog by keys."""
    label = "creator item menu"
    loaded = open_creator_project(session, label, failures, "Quay")
    if loaded is None:
        return
    # A selection is not announced on the status line (the screen reader reads
    # the row): the explorer's selected row tells where Down went.
    explorer = find(loaded, "Project explorer", "tree table")

    def on_a_room():
        try:
            selection = explorer.querySelection()
            if selection.nSelectedChildren == 0:
                return False
            name = selection.getSelectedChild(0).name or ""
            return bool(name) and not name.startswith("Rooms,")
        except Exception:
            return False

    session.keys("Down")
    if explorer is None or wait_for(on_a_room, 5.0) is None:
        failures.append(f"{label}: Down did not select the room")
        return
    session.keys("shift+F10")
    menu = wait_for(lambda: showing_menu(session), 5.0)
    if menu is None:
        failures.append(f"{label}: Shift+F10 on the room opened no menu")
        return
    named = menu_item_names(menu)
    if named != ITEM_MENU:
        failures.append(f"{label}: the menu reads {named}, expected {ITEM_MENU}")
    else:
        print(f"ok: {label}: the menu reads {named}")
    screenshot(f"{label} open")
    session.keys("Escape")
    expect_focus(loaded, "Project explorer", f"{label}: after Escape", failures)

    session.keys("shift+F10")
    if wait_for(lambda: showing_menu(session), 5.0) is None:
        failures.append(f"{label}: Shift+F10 opened no menu the second time")
        return
    # The menu opens with its first entry highlighted: Rename... is the next.
    session.keys("Down", "Return")
    rename = dialog(session, "Rename project item", f"{label}: Rename...", failures)
    if rename is not None:
        current = field_named(rename, "Current name")
        if current is None or text_of(current) != "Starting Room":
            failures.append(f"{label}: the rename dialog's current name reads "
                            f"{text_of(current) if current is not None else None!r}")
        else:
            print(f"ok: {label}: Rename... opens the rename dialog on the selected room")
        close_with(session, ["Escape"], "Rename project item", label, failures)
        expect_focus(loaded, "Project explorer", f"{label}: after the rename dialog", failures)

    for key, title, where in (("ctrl+m", "World map", "world map"), ("ctrl+shift+f", "Search project", "search"),
                              ("ctrl+shift+n", "Rename project item", "rename")):
        where = f"{label}: {where} by {key}"
        session.keys(key)
        window = dialog(session, title, where, failures)
        if window is None:
            continue
        check_window(window, where, failures, session)
        close_with(session, ["Escape"], title, where, failures)
        expect_focus(loaded, "Project explorer", f"{where}: after Escape", failures)


def menu_command(session, menu_keys, downs):
    """Opens a menu by its key and activates the item `downs` rows below the first."""
    session.keys(menu_keys)
    time.sleep(0.5)
    for _ in range(downs):
        session.keys("Down", pause=0.1)
    session.keys("Return")


def scenario_creator_tools(session, failures):
    """From a project, by the menus and keys: the authoring-mode dialog (the editor then heard under the
    mode's name), the guidance question, the Release Centre (Ctrl+F11 and its menu item) and the
    Development Studio (Ctrl+F10 and its menu item)."""
    label = "creator tools"
    loaded = open_creator_project(session, label, failures, "Lighthouse")
    if loaded is None:
        return
    session.keys("alt+v", "Return")
    if not expect_focus(loaded, "Inform source editor, optional advanced editing", f"{label}: Beginner editor",
                        failures):
        return

    where = f"{label}: authoring mode by its menu item"
    menu_command(session, "alt+p", 2)
    modes = dialog(session, "Choose authoring mode", where, failures)
    if modes is not None:
        expect_focus(modes, "Beginner", where, failures, roles=("radio button",))
        expect_named(modes, ("Beginner", "Intermediate", "Advanced"), where, failures, "radio button")
        check_window(modes, where, failures, session)
        expect_focus(modes, "Beginner", f"{where}, after the Tab round", failures, roles=("radio button",))
        session.keys("Down", "Down")
        expect_focus(modes, "Advanced", where, failures, roles=("radio button",))
        close_with(session, ["Return"], "Choose authoring mode", where, failures)
        expect_focus(loaded, "Inform source editor, advanced mode", f"{where}: the editor renamed", failures)
        status = find(loaded, "Creator status")
        if status is None or text_of(status) != "Authoring mode changed to Advanced.":
            failures.append(f"{where}: the status reads {text_of(status) if status is not None else None!r}")
        else:
            print(f"ok: {where}: the status says the mode changed")

    where = f"{label}: guidance by its menu item"
    menu_command(session, "alt+p", 3)
    box = dialog(session, "What to try next", where, failures)
    if box is not None:
        expect_named(box, ("Yes", "No"), where, failures, "push button")
        if not any("fewer than two rooms" in (text_of(obj) or obj.name or "") for obj, _ in walk(box)):
            failures.append(f"{where}: the box does not ask the rooms question\n{describe_tree(box)}")
        else:
            print(f"ok: {where}: the rooms question is read")
        check_window(box, where, failures)
        if tab_to(session, "No", where, failures):
            close_with(session, ["space"], "What to try next", where, failures)
        expect_focus(loaded, "Inform source editor, advanced mode", f"{where}: after No", failures)

    for where, keys in ((f"{label}: Release Centre by Ctrl+F11", None),
                        (f"{label}: Release Centre by its menu item", ("alt+b", 4))):
        if keys is None:
            session.keys("ctrl+F11")
        else:
            menu_command(session, *keys)
        centre = dialog(session, "Release Centre", where, failures)
        if centre is None:
            continue
        expect_focus(centre, "Release title", where, failures, roles=("text",))
        if keys is None:
            expect_named(centre, ("Release title", "Release author", "Release version", "Release description"),
                         where, failures, "text")
            expect_named(centre, ("Refresh release checklist", "Build release package", "Close Release Centre"),
                         where, failures, "push button")
            expect_cells(centre, "Release readiness checklist",
                         {(0, 0): "Pass", (0, 1): "Story title", (0, 2): "Lighthouse"}, where, failures)
            screenshot(where)
            check_window(centre, where, failures, session)
        close_with(session, ["Escape"], "Release Centre", where, failures)
        expect_focus(loaded, "Inform source editor, advanced mode", f"{where}: after Escape", failures)

    for where, keys in ((f"{label}: Development Studio by Ctrl+F10", None),
                        (f"{label}: Development Studio by its menu item", ("alt+b", 3))):
        if keys is None:
            session.keys("ctrl+F10")
        else:
            menu_command(session, *keys)
        studio = dialog(session, "Development Studio", where, failures)
        if studio is None:
            continue
        # A project without builds: the page tabs take the focus, not an empty list.
        expect_focus(studio, "Development sections", where, failures, roles=("page tab list",))
        if keys is None:
            expect_named(studio, ("Recorded builds", "Selected build output", "Close"), where, failures)
            check_window(studio, where, failures, session)
        if tab_to(session, "Close", where, failures):
            close_with(session, ["space"], "Development Studio", where, failures)
        expect_focus(loaded, "Inform source editor, advanced mode", f"{where}: after Close", failures)


def wait_for_focus(predicate, timeout=5.0):
    """The latest focus heard once it satisfies predicate(role, name), or None."""
    def matching():
        heard = FOCUS.last()
        return heard if heard is not None and predicate(heard[0], heard[1]) else None

    return wait_for(matching, timeout, interval=0.05)


def expect_a_row_selected(window, name, label, failures):
    """The list or tree `name` has a selected row, as the one a screen reader reads on arrival."""
    table = find(window, name, "tree table") or find(window, name, "table")

    def selected():
        try:
            return table.querySelection().nSelectedChildren > 0
        except Exception:
            return False

    if table is None or wait_for(selected, 5.0) is None:
        failures.append(f"{label}: {name!r} took the focus with no row selected")
        return False
    print(f"ok: {label}: {name!r} has a row selected")
    return True


def in_explorer(role, name):
    return name == "Project explorer" or role == "table cell"


def in_editor(role, name):
    return role == "text" and name.startswith("Inform source editor")


def scenario_creator_panes_and_rows(session, failures):
    """The Inform window with its source shown: Tab, Shift+Tab and Ctrl+Tab go round the explorer and the
    editor, never staying in one. The explorer after a project opens, Story Health's results and the release
    checklist each take the focus with a row selected."""
    label = "creator panes"
    loaded = open_creator_project(session, label, failures, "Quay")
    if loaded is None:
        return
    expect_a_row_selected(loaded, "Project explorer", f"{label}: after loading", failures)
    session.keys("alt+v")
    if wait_for_focus(lambda role, name: name == "View Inform source") is None:
        failures.append(f"{label}: Alt+V did not open the View menu on View Inform source; on {FOCUS.last()!r}")
        return
    session.keys("Return")
    if wait_for_focus(in_editor) is None:
        failures.append(f"{label}: View Inform source did not put the focus in the editor; on {FOCUS.last()!r}")
        return
    for key, wanted, where in (("Tab", in_explorer, "the explorer"), ("Tab", in_editor, "the editor"),
                               ("shift+Tab", in_explorer, "the explorer"), ("shift+Tab", in_editor, "the editor"),
                               ("Tab", in_explorer, "the explorer"), ("ctrl+Tab", in_editor, "the editor")):
        session.keys(key)
        if wait_for_focus(wanted) is None:
            failures.append(f"{label}: {key} did not go on to {where}; the focus is on {FOCUS.last()[:2]!r}")
            return
        print(f"ok: {label}: {key} goes on to {where}")
    session.keys("ctrl+F8")
    health = dialog(session, "Story Health", f"{label}: Story Health", failures)
    if health is not None:
        expect_focus(health, "Story Health results", f"{label}: Story Health", failures)
        expect_a_row_selected(health, "Story Health results", f"{label}: Story Health", failures)
        close_by_escape(session, health, "Story Health", f"{label}: Story Health", failures)
    session.keys("ctrl+F11")
    release = dialog(session, "Release Centre", f"{label}: Release Centre", failures)
    if release is not None and tab_to(session, "Release readiness checklist", f"{label}: Release Centre", failures):
        expect_a_row_selected(release, "Release readiness checklist", f"{label}: Release Centre", failures)
        close_by_escape(session, release, "Release Centre", f"{label}: Release Centre", failures)


def walk_by_keys(session, title, first, back_window, back_to, label, failures, roles=None, back_roles=None,
                 close=("Escape",), while_open=None):
    """The window `title` the keys just opened, as a screen-reader user meets it: the focus arrives on
    `first`, every showing control has a name, Tab and Shift+Tab each come back round, `close` closes it,
    and the focus is back on `back_to` in `back_window`, what opened it. `while_open(window)` looks at
    what it shows first. Whether it opened."""
    window = dialog(session, title, label, failures)
    if window is None:
        return False
    expect_focus(window, first, label, failures, roles=roles)
    if while_open is not None:
        while_open(window)
    check_window(window, label, failures)
    check_tab_cycle(session, label, failures, both_ways=True)
    close_with(session, list(close), title, label, failures, tab_round=False)
    expect_focus(back_window, back_to, f"{label}: closed", failures, roles=back_roles)
    return True


def shared_tools_folder():
    """Where the real compilers are kept beside the source tree; QUILL_SHARED_TOOLS may name another."""
    return os.path.normpath(os.environ.get("QUILL_SHARED_TOOLS") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "tools"))


def shared_tool(name):
    """The folder of that real compiler, or None."""
    folder = os.path.join(shared_tools_folder(), name)
    return folder if os.path.isdir(folder) else None


def shared_tool_missing(name):
    """The skip's reason, in the words the tests' own (tests/support/shared_tools.h) use, which scripts/test
    lists first: a clone without the shared folder is never taken for a green run."""
    return (f"shared compiler missing: {os.path.join(shared_tools_folder(), name)} is absent, so this test, which "
            f"builds with the real compiler, did not run.")


def remember_tool(session, key, path):
    """The tool as the creator remembers one the author chose."""
    os.makedirs(session.save_directory, exist_ok=True)
    with open(os.path.join(session.save_directory, "development_tools.json"), "w", encoding="utf-8") as out:
        json.dump({key: path}, out)


def prepare_real_inform(session):
    shared = shared_tool("inform7")
    if shared is None:
        session.skipped = shared_tool_missing("inform7")
        return
    # Inform rebuilds a kit inside its own folder when the kit's times look
    # stale, and the shared one is read-only: a copy keeping the times.
    copy = os.path.join(session.home, "inform7")
    shutil.copytree(shared, copy, symlinks=True)
    remember_tool(session, "inform_root", copy)


def prepare_inform_to_choose(session):
    """A copy of the real Inform 7 in the program's home, which the creator does not know of yet: the author
    chooses its folder at the first build (session.inform)."""
    shared = shared_tool("inform7")
    if shared is None:
        session.skipped = shared_tool_missing("inform7")
        return
    # Outside the folders the creator searches by itself, so that only the chooser finds it.
    session.inform = os.path.join(session.home, "compilers", "i7")
    shutil.copytree(shared, session.inform, symlinks=True)


def choose_inform_at_the_build(session, label, failures):
    """F8 in the creator with no Inform folder known, Yes to choosing one, and its path typed into the
    chooser: True once the path is typed, Enter left for the caller to press."""
    session.keys("F8")
    if dialog(session, "Inform compiler not configured", label, failures) is None:
        return False
    session.keys("alt+y")
    if dialog(session, "Choose the Inform folder", label, failures) is None:
        return False
    session.keys("ctrl+l")
    session.type(session.inform)
    return True


def wait_for_window(session, titles, timeout):
    """The first of the windows titled in `titles` to come up within `timeout` seconds: (title, window)."""
    found = wait_for(lambda: next(((f.name, f) for f in frames(session.app) if f.name in titles), None), timeout, 0.5)
    return found or (None, None)


INFORM_EDITOR = "Inform source editor, optional advanced editing"
INFORM_BUILD_SECONDS = 180.0


def scenario_inform_build_windows(session, failures):
    """With the real Inform 7, by keys: the new-project Browse chooser, a story that builds and one that
    does not (their Build Results and the build box), then the Development Studio's test script editor,
    transcript comparison and export chooser. Each arrives on a named control, Tab and Shift+Tab come back
    round, Escape closes it and the focus is back on what opened it."""
    label = "Inform build windows"
    new = new_project_dialog(session, label, failures)
    if new is None:
        return
    session.type("Cellar")
    where = f"{label}: Browse chooser"
    if not tab_to(session, "Browse for projects folder", where, failures):
        return
    session.keys("space")
    walk_by_keys(session, "Choose the projects folder", BROWSE_ARRIVAL, new, "Browse for projects folder", where,
                 failures, back_roles=("push button",))
    if not tab_to(session, "Project name", f"{label}: new project", failures):
        return
    session.keys("Return")
    if not escape_story_wizard(session, label, failures):
        return
    title = "Cellar - Interactive fiction creator"
    loaded = dialog(session, title, label, failures)
    if loaded is None or not expect_focus(loaded, "Project explorer", f"{label}: after loading", failures):
        return
    project = os.path.join(session.save_directory, "projects", "Cellar.inform")

    # A story that builds: the box that says so (and the results first, should Inform warn).
    where = f"{label}: a story that builds"
    session.keys("F8")
    shown, _ = wait_for_window(session, ("Build Results", "Build completed"), INFORM_BUILD_SECONDS)
    if shown == "Build Results":
        walk_by_keys(session, "Build Results", "Compiler problems", loaded, "Project explorer",
                     f"{where}: results", failures)
        shown, _ = wait_for_window(session, ("Build completed",), 10.0)
    if shown != "Build completed":
        failures.append(f"{where}: no box said the build completed; windows: {[f.name for f in frames(session.app)]}")
        return

    def says_built(box):
        if not any("Build completed successfully." in (text_of(obj) or obj.name or "") for obj, _ in walk(box)):
            failures.append(f"{where}: the box does not say the build completed\n{describe_tree(box)}")

    walk_by_keys(session, "Build completed", "OK", loaded, "Project explorer", where, failures,
                 roles=("push button",), while_open=says_built)

    # A story Inform refuses: its problems listed, the focus back in the source after Escape.
    where = f"{label}: a story that fails"
    session.keys("alt+v", "Return")
    if not expect_focus(loaded, INFORM_EDITOR, f"{where}: the source", failures, roles=("text",)):
        return
    session.keys("ctrl+End", "Return")
    # No action of that name: Inform stops with a problem.
    session.type('Instead of zorbling the lamp, say "It hums."')
    session.keys("F8")
    shown, _ = wait_for_window(session, ("Build Results",), INFORM_BUILD_SECONDS)
    if shown is None:
        failures.append(f"{where}: no Build Results came; windows: {[f.name for f in frames(session.app)]}")
        return

    def lists_the_problem(results):
        cells = [obj.name for obj, _ in walk(results) if obj.getRoleName() == "table cell"]
        if not any("zorbling" in cell for cell in cells):
            failures.append(f"{where}: Inform's problem is not listed; the rows read {cells}")

    walk_by_keys(session, "Build Results", "Compiler problems", loaded, INFORM_EDITOR, where, failures,
                 back_roles=("text",), while_open=lists_the_problem)

    # The studio lists both builds; its dialogs come from the test scripts page.
    where = f"{label}: Development Studio"
    if not tads_menu_entry(session, ["alt+b"], "Development Studio...", where, failures):
        return
    studio = dialog(session, "Development Studio", where, failures)
    if studio is None or not expect_focus(studio, "Recorded builds", where, failures):
        return
    check_window(studio, where, failures)
    check_tab_cycle(session, where, failures, both_ways=True)
    session.keys("shift+Tab")
    if not expect_focus(studio, "Development sections", f"{where}: the page tabs", failures,
                        roles=("page tab list",)):
        return
    session.keys("Right")
    wait_for(lambda: find(studio, "Saved test scripts").getState().contains(pyatspi.STATE_SHOWING), 5.0)
    inner = f"{where}: test script"
    if not tab_to(session, "New test script", inner, failures):
        return
    session.keys("space")
    walk_by_keys(session, "Test script", "Test name", studio, "New test script", inner, failures, roles=("text",),
                 back_roles=("push button",))
    # A test saved, with two runs of it recorded, for the comparison and the export.
    session.keys("space")
    editor = dialog(session, "Test script", inner, failures)
    if editor is None or not expect_focus(editor, "Test name", inner, failures, roles=("text",)):
        return
    session.type("Smoke")
    if not tab_to(session, "Test commands", inner, failures):
        return
    session.type("look")
    if not tab_to(session, "OK", inner, failures):
        return
    close_with(session, ["space"], "Test script", inner, failures)
    runs = os.path.join(project, ".quill-development", "transcripts", "Smoke")
    os.makedirs(runs, exist_ok=True)
    for stamp, reply in (("20261227-100000", "A low cellar."), ("20261227-110000", "A damp, low cellar.")):
        with open(os.path.join(runs, stamp + ".txt"), "w", encoding="utf-8") as out:
            out.write(f">look\n{reply}\n")
    inner = f"{where}: transcript comparison"
    if tab_to(session, "Compare latest transcripts", inner, failures):
        session.keys("space")
        walk_by_keys(session, "Transcript comparison", "Transcript differences", studio,
                     "Compare latest transcripts", inner, failures, back_roles=("push button",))
    inner = f"{where}: export chooser"
    if tab_to(session, "Export commands", inner, failures):
        session.keys("space")
        walk_by_keys(session, "Export test commands", FILE_NAME_FIELD, studio, "Export commands", inner,
                     failures, back_roles=("push button",))
    close_with(session, ["Escape"], "Development Studio", where, failures)
    expect_focus(loaded, INFORM_EDITOR, f"{where}: closed", failures, roles=("text",))


def prepare_real_tads(session):
    shared = shared_tool("tads3")
    if shared is None:
        session.skipped = shared_tool_missing("tads3")
        return
    remember_tool(session, "t3make", os.path.join(shared, "bin", "t3make"))
    # A project of the last version, with a variable whose identifier the
    # library has (given a new one as it opens), refused before the compiler
    # runs: an object whose identifier no TADS name can be.
    with open(os.path.join(FIXTURES, "tads", "new_project.json"), encoding="utf-8") as f:
        project = json.load(f)
    project.update(title="Reef", author="", created="2026-12-27T10:00:00+00:00",
                   modified="2026-12-27T10:00:00+00:00")
    project["objects"] = [{"identifier": "brass-lamp", "name": "brass lamp", "description": "A dented brass lamp.",
                           "location": "startingRoom"}]
    project["variables"] = [{"identifier": "gActor", "name": "actor seen", "initial_value": False}]
    folder = os.path.join(session.save_directory, "projects", "Reef.tads3")
    os.makedirs(folder)
    with open(os.path.join(folder, "quill-tads-project.json"), "w", encoding="utf-8") as out:
        json.dump(project, out, indent=2)
    session.reef = folder


OPEN_PROJECT_CHOOSER = "Choose an Inform, TADS 3, or gamebook project folder"


def scenario_tads_build_windows(session, failures):
    """With the real TADS 3 compiler, by keys: the Open project chooser, a project the compiler refuses and
    its build results, the generated source and makefile, then the project mended, built, and its release
    package made. Each window arrives on a named control, Tab and Shift+Tab come back round, Escape
    closes it and the focus is back on what opened it."""
    label = "TADS build windows"
    creator = creator_hub(session, label, failures)
    if creator is None:
        return
    where = f"{label}: Open project chooser"
    if not tab_to(session, "Open project", where, failures):
        return
    session.keys("space")
    walk_by_keys(session, OPEN_PROJECT_CHOOSER, BROWSE_ARRIVAL, creator, "Open project", where, failures,
                 back_roles=("push button",))
    # The path typed into the chooser's location field.
    session.keys("space")
    if dialog(session, OPEN_PROJECT_CHOOSER, where, failures) is None:
        return
    session.keys("ctrl+l")
    session.type(session.reef)
    session.keys("Return")
    title = "Reef - TADS 3 creator"
    window = dialog(session, title, label, failures)
    if window is None:
        return
    # The library's identifier given a new one, told once over the window.
    where = f"{label}: opened"
    told = dialog(session, "TADS project opened", where, failures)
    if told is not None:
        if not any("gActor is now gActor2" in (obj.name or "") for obj, _ in walk(told)):
            failures.append(f"{where}: the box does not name the new identifier\n{describe_tree(told)}")
        close_with(session, ["Return"], "TADS project opened", where, failures)
    if not expect_focus(window, "TADS project explorer", where, failures):
        return

    # The check before the compiler names the identifier no TADS name can be.
    where = f"{label}: a project with an error"
    session.keys("F8")
    refusal = dialog(session, "TADS preflight failed", where, failures)
    if refusal is not None:
        if not any("Invalid TADS identifier: brass-lamp" in (obj.name or "") for obj, _ in walk(refusal)):
            failures.append(f"{where}: the refusal does not name the identifier\n{describe_tree(refusal)}")
        close_with(session, ["Return"], "TADS preflight failed", where, failures)
    expect_focus(window, "TADS project explorer", f"{where}: afterwards", failures)

    for viewer, item in (("Generated TADS source", "View generated source"),
                         ("Generated TADS makefile", "View generated makefile")):
        where = f"{label}: {viewer}"
        if build_menu_item(session, window, item, where, failures):
            walk_by_keys(session, viewer, viewer, window, "TADS project explorer", where, failures, roles=("text",))

    # The object no TADS name can stand for deleted, the project builds.
    where = f"{label}: mended"
    if not tads_explorer_row(session, window, "brass lamp", where, failures):
        return
    session.keys("Delete")
    if dialog(session, "Delete object", where, failures) is None:
        return
    close_with(session, ["alt+y"], "Delete object", where, failures)
    session.keys("F8")
    walk_by_keys(session, "TADS build succeeded", "TADS compiler problems", window, "TADS project explorer", where,
                 failures)

    where = f"{label}: release package"
    if not build_menu_item(session, window, "Create release package", where, failures):
        return
    if dialog(session, "TADS build succeeded", where, failures) is None:
        return
    # Walked round just above; here the release's own box is what matters.
    close_with(session, ["Escape"], "TADS build succeeded", where, failures, tab_round=False)
    walk_by_keys(session, "TADS release created", "OK", window, "TADS project explorer", where, failures,
                 roles=("push button",))
    if not os.path.isfile(os.path.join(session.reef, "Release", "Reef.zip")):
        failures.append(f"{where}: no Release/Reef.zip in {session.reef}")


def prepare_page_opener(session):
    """A stand-in for the desktop's page opener, which writes down what it was asked to open."""
    folder = os.path.join(session.home, "bin")
    os.makedirs(folder)
    session.opened = os.path.join(session.home, "opened")
    opener = os.path.join(folder, "xdg-open")
    with open(opener, "w", encoding="utf-8") as out:
        out.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{session.opened}'\n")
    os.chmod(opener, 0o755)
    session.environment["PATH"] = folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")


def scenario_gamebook_release_windows(session, failures):
    """A new gamebook by keys: its preview opened in the browser (which is no window of ours: it is heard,
    and the focus stays), its HTML release and, with a choice added, "Show passages linking here", each
    box arriving on a named control, Tab and Shift+Tab coming back round, Escape closing it and the focus
    back on the passages."""
    label = "gamebook release windows"
    window = open_new_gamebook(session, label, failures, "Tide Tales")
    if window is None:
        return
    heard = InsertedTexts()
    try:
        where = f"{label}: preview"
        session.keys("F9")
        if wait_for(lambda: next((t for t in heard.heard if t.startswith("Preview opened in browser: ")), None),
                    10.0) is None:
            failures.append(f"{where}: the preview was not heard opening (heard {heard.heard!r})")
        else:
            print(f"ok: {where}: the preview is heard opening")
        pages = wait_for(lambda: open(session.opened, encoding="utf-8").read().split(), 5.0) or []
        if len(pages) != 1 or not pages[0].startswith("file://") or \
                not os.path.isfile(urllib.parse.unquote(pages[0].removeprefix("file://"))):
            failures.append(f"{where}: the browser was asked to open {pages!r}")
        expect_focus(window, "Passage list", f"{where}: afterwards", failures)
    finally:
        heard.stop()

    session.keys("ctrl+F11")
    walk_by_keys(session, "Release built", "OK", window, "Passage list", f"{label}: HTML release", failures,
                 roles=("push button",))
    # A choice that leads back to the only passage: the passage then has a link to show.
    where = f"{label}: incoming links"
    session.keys("ctrl+shift+c")
    choice = dialog(session, "Choice details", where, failures)
    if choice is None or not expect_focus(choice, "Choice text", where, failures, roles=("text",)):
        return
    session.type("Wait a while")
    close_with(session, ["Return"], "Choice details", where, failures)
    for _ in range(12):
        if (FOCUS.last() or ("", ""))[1] == "Passage list":
            break
        session.keys("shift+Tab")
    else:
        failures.append(f"{where}: Shift+Tab never came back to the passage list; heard {FOCUS.last()!r}")
        return
    # The passage popup, opened with Add highlighted: Edit, Duplicate, Show passages linking here.
    session.keys("shift+F10", "Down", "Down", "Down", "Return")

    def lists_the_link(box):
        if not any("Beginning: Wait a while" in (text_of(obj) or obj.name or "") for obj, _ in walk(box)):
            failures.append(f"{where}: the box does not list the link from the beginning\n{describe_tree(box)}")

    walk_by_keys(session, "Incoming passage links", "OK", window, "Passage list", where, failures,
                 roles=("push button",), while_open=lists_the_link)


SCENARIOS = [
    (scenario_home_screen, None),
    (scenario_format_screens, None),
    (scenario_list_chooser, prepare_recent_games),
    (scenario_no_recent_games, None),
    (scenario_text_entry, None),
    (scenario_text_viewers, None),
    (scenario_settings_and_aliases, None),
    (scenario_game_screen, prepare_two_rooms),
    (scenario_input_modes, prepare_input_modes),
    (scenario_catalogue_list, None),
    (scenario_settings_walk, prepare_hand_edited_settings),
    (scenario_alias_editing, prepare_hand_edited_settings),
    (scenario_search_and_history, prepare_two_rooms),
    (scenario_open_game_dialog, None),
    (scenario_save_transcript, prepare_two_rooms),
    (scenario_save_and_restore, prepare_two_rooms_and_a_save),
    (scenario_command_palette, prepare_two_rooms),
    (scenario_exit_question, prepare_two_rooms),
    (scenario_catalogue_boxes, None),
    (scenario_creator_window, None),
    (scenario_creator_dialog_parts, prepare_creator_dialog_host),
    (scenario_new_project_dialog, prepare_creator_dialog("new_project")),
    (scenario_authoring_mode_dialog, prepare_creator_dialog("mode")),
    (scenario_rename_item_dialog, prepare_creator_dialog("rename_item")),
    (scenario_update_offer, prepare_update_offer_host),
    (scenario_update_check_off, prepare_exit_code),
    (scenario_room_wizard, prepare_creator_dialog("room_wizard")),
    (scenario_room_edit_wizard, prepare_creator_dialog("room_edit")),
    (scenario_direction_wizard, prepare_creator_dialog("direction_wizard")),
    (scenario_connection_wizard, prepare_creator_dialog("connection_wizard")),
    (scenario_door_wizard, prepare_creator_dialog("door_wizard")),
    (scenario_region_wizard, prepare_creator_dialog("region_wizard")),
    (scenario_build_results_dialog, prepare_creator_dialog("build_results")),
    (scenario_story_health_dialog, prepare_creator_dialog("story_health")),
    (scenario_world_map_dialog, prepare_creator_dialog("world_map")),
    (scenario_search_project_dialog, prepare_creator_dialog("search")),
    (scenario_tads_room_dialog, prepare_creator_dialog("tads_room")),
    (scenario_tads_connection_dialog, prepare_creator_dialog("tads_connection")),
    (scenario_tads_variable_dialog, prepare_creator_dialog("tads_variable")),
    (scenario_tads_search_dialog, prepare_creator_dialog("tads_search")),
    (scenario_gamebook_condition_dialog, prepare_creator_dialog("gamebook_condition")),
    (scenario_gamebook_effect_dialog, prepare_creator_dialog("gamebook_effect")),
    (scenario_crash_report_dialog, prepare_crash_dialog_host),
    (scenario_story_logic_editor, prepare_creator_dialog("managed_logic")),
    (scenario_story_condition_dialog, prepare_creator_dialog("condition")),
    (scenario_story_consequence_dialog, prepare_creator_dialog("action")),
    (scenario_creator_new_project, None),
    (scenario_object_wizard, prepare_creator_dialog("object_wizard")),
    (scenario_character_wizard, prepare_creator_dialog("character_wizard")),
    (scenario_character_edit, prepare_creator_dialog("character_edit")),
    (scenario_conversation_wizard, prepare_creator_dialog("conversation_wizard")),
    (scenario_verb_wizard, prepare_creator_dialog("verb_wizard")),
    (scenario_quest_wizard, prepare_creator_dialog("quest_wizard")),
    (scenario_puzzle_wizard, prepare_creator_dialog("puzzle_wizard")),
    (scenario_variable_wizard, prepare_creator_dialog("variable_wizard")),
    (scenario_logic_wizard, prepare_creator_dialog("logic_wizard")),
    (scenario_tads_object_dialog, prepare_creator_dialog("tads_object")),
    (scenario_tads_actor_dialog, prepare_creator_dialog("tads_actor")),
    (scenario_tads_topic_dialog, prepare_creator_dialog("tads_topic")),
    (scenario_tads_door_dialog, prepare_creator_dialog("tads_door")),
    (scenario_tads_event_dialog, prepare_creator_dialog("tads_event")),
    (scenario_tads_build_results, prepare_creator_dialog("tads_build_results")),
    (scenario_development_studio, prepare_creator_dialog("development_studio")),
    (scenario_test_script_editor, prepare_creator_dialog("test_script")),
    (scenario_transcript_comparison, prepare_creator_dialog("transcript_comparison")),
    (scenario_gamebook_passage_dialog, prepare_creator_dialog("gamebook_passage")),
    (scenario_gamebook_settings_dialog, prepare_creator_dialog("gamebook_settings")),
    (scenario_tads_ending_dialog, prepare_creator_dialog("tads_ending")),
    (scenario_tads_verb_dialog, prepare_creator_dialog("tads_verb")),
    (scenario_tads_give_rule_dialog, prepare_creator_dialog("tads_give_rule")),
    (scenario_tads_interaction_dialog, prepare_creator_dialog("tads_interaction")),
    (scenario_release_centre, prepare_creator_dialog("release_center")),
    (scenario_story_events_browser, prepare_creator_dialog("story_events")),
    (scenario_gamebook_editor_window, None),
    (scenario_tads_workspace_window, None),
    (scenario_creator_menus, None),
    (scenario_story_wizard, prepare_creator_dialog("story_wizard")),
    (scenario_gamebook_random_destination_editor, prepare_creator_dialog("gamebook_random_destinations")),
    (scenario_gamebook_choice_dialog, prepare_creator_dialog("gamebook_choice")),
    (scenario_gamebook_choice_refusal, prepare_creator_dialog("gamebook_choice")),
    (scenario_gamebook_random_choice_dialog, prepare_creator_dialog("gamebook_random_choice")),
    (scenario_gamebook_variable_dialog, prepare_creator_dialog("gamebook_variable")),
    (scenario_gamebook_item_dialog, prepare_creator_dialog("gamebook_item")),
    (scenario_tads_build_and_viewers, prepare_fake_t3make),
    (scenario_creator_build_and_play, prepare_inform_toolchain),
    (scenario_creator_story_events, None),
    (scenario_gamebook_window_dialogs, None),
    (scenario_gamebook_window_menus, None),
    (scenario_tads_window_dialogs, None),
    (scenario_creator_add_wizards, None),
    (scenario_creator_item_menu, None),
    (scenario_creator_tools, None),
    (scenario_creator_panes_and_rows, None),
    (scenario_inform_build_windows, prepare_real_inform),
    (scenario_tads_build_windows, prepare_real_tads),
    (scenario_gamebook_release_windows, prepare_page_opener),
]


# Scenarios that must not run beside certain others, each with the name of
# what it holds: ctest runs the scenarios holding one name one after another,
# and each takes /tmp/quill-NAME.lock for its run, which keeps out the same
# scenario of every other tree on the machine. A scenario that starts Orca
# holds "orca": one Orca per user at a time, whatever the display.
RUNS_ALONE = {}

# What --scenario ends with when the scenario could not run (ctest's skip).
SKIPPED = 77


def short_name(scenario):
    return scenario.__name__.removeprefix("scenario_")


@contextlib.contextmanager
def alone_with(lock):
    """Holds the machine-wide lock of that name for the scenario's run; nothing for None."""
    if lock is None:
        yield
        return
    with open(f"/tmp/quill-{lock}.lock", "a") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        yield


def scenario_options(usage, scenarios, runs_alone, arguments):
    """The options the checks share: (the chosen scenarios, the other arguments), or an exit code.

    --list prints the scenarios with what each holds alone (runs_alone) and
    ends; --scenario NAME keeps that one; --only WORD those whose name holds WORD.
    """
    if arguments[:1] == ["--list"]:
        for scenario, *_ in scenarios:
            lock = runs_alone.get(scenario)
            print(short_name(scenario) + (f" {lock}" if lock else ""))
        return 0
    chosen = scenarios
    rest = []
    while arguments:
        if arguments[0] in ("--only", "--scenario") and len(arguments) >= 2:
            word = arguments[1]
            if arguments[0] == "--only":
                chosen = [entry for entry in chosen if word in entry[0].__name__]
            else:
                chosen = [entry for entry in chosen if short_name(entry[0]) == word]
                if not chosen:
                    print(f"There is no scenario named {word!r}.", file=sys.stderr)
                    return 2
            arguments = arguments[2:]
        else:
            rest.append(arguments[0])
            arguments = arguments[1:]
    if len(rest) != 1 or rest[0].startswith("--"):
        print(usage, file=sys.stderr)
        return 2
    return chosen, rest


def main():
    global SCREENSHOTS, FOCUS
    arguments = sys.argv[1:]
    if "--screenshots" in arguments[:-1]:
        at = arguments.index("--screenshots")
        SCREENSHOTS = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    options = scenario_options("usage: check_names.py [--screenshots DIR] [--only WORD | --scenario NAME | --list] "
                               "PATH-TO-PROGRAM", SCENARIOS, RUNS_ALONE, arguments)
    if isinstance(options, int):
        return options
    chosen, (binary,) = options
    FOCUS = FocusEvents()
    binary = os.path.abspath(binary)
    failures = []
    skipped = 0
    for scenario, prepare in chosen:
        with alone_with(RUNS_ALONE.get(scenario)):
            session = Session(binary, prepare)
            try:
                if session.skipped:
                    print(f"skipped: {scenario.__name__}: {session.skipped}")
                    skipped += 1
                    continue
                scenario(session, failures)
            except Exception as e:  # a scenario that breaks is a failure, not a crash of the check
                failures.append(f"{scenario.__name__}: {e}")
                broke = True
            else:
                broke = False
            finally:
                session.close()
        if broke:
            how = (f"ended by itself with {session.proc.returncode}" if session.ended_by_itself
                   else "was still running")
            last = session.error_text.splitlines()[-40:]
            failures.append(f"{scenario.__name__}: the program {how}; the end of its error stream:\n  " +
                            "\n  ".join(last))
        criticals = session.toolkit_criticals()
        if criticals:
            failures.append(f"{scenario.__name__}: the toolkit complained on the error stream:\n  " +
                            "\n  ".join(criticals))
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    return SKIPPED if chosen and skipped == len(chosen) else 0


if __name__ == "__main__":
    sys.exit(main())
