#!/usr/bin/python3
"""What the real program says, heard through its real speech layer.

A stand-in speech server of ours (tests/tools/speech_server.py) listens on a
unix socket that the client library is pointed at through SPEECHD_ADDRESS; it
records every text the program sends and every cancel. The program is
started as a user would start it (see scripts/gui-session) and driven by key
presses:

- the two-room test game, compiled with Debian's inform6 and played by
  dfrotz: the opening text is spoken once, each reply in the order of the
  commands, and Escape reaches the server as the protocol's cancel;
- dfrotz writes no status lines, so the status line comes from the fake
  Z-machine interpreter of the tests, which reports one: a changed status is
  spoken once, a repeated one is not spoken again;
- the same fake, started through a launcher of the program folder's own (so
  taken for an engine front, whose every line end is real), answers one
  command with a reply of 150 lines, and the server answers each text late,
  as one busy speaking does: every line is spoken, once and in order, and a
  heading is heard apart from the line under it;
- where no screen reader runs, the creator's results are spoken through the
  player's speech: a room added to a new Inform project is heard once;
- through Debian's real speech server, whose output module records only what
  it has really said (tests/tools/recording_speech_dispatcher.py), a
  Z-machine game and a Glulx game played by the program folder's engines:
  each reply is heard whole and once, its heading, its description and its
  150 lines in order, then its status line (a run of blanks in it heard
  as one pause), then "Prompt"; and a command
  whose announcement interrupts cuts off what of a long reply was still to
  be said;
- through the same real server, a game of each format that opens with
  "Press Enter to begin." begins on Enter alone, and its questions that do
  not end their line ("Your name: ", "Enter the door code> ") are on screen
  and heard before they are answered;
- through the same server, a Glulx game that asks its own questions for
  files (SAVE GAME, RESTORE GAME, SCRIPT) while commands are typed at a
  quick pace: its dialog opens empty once the typing stops, its message is
  heard, and the commands typed reach the game after the answer, in order;
- through the same server, every test of the interpreters' own regression
  files (tests/fixtures/peer_suite), one scenario a test, played by
  regtests.py: every expected line shown and heard, every "!" line absent.

usage: speech_check.py [--only WORD | --scenario NAME | --list] PATH-TO-PROGRAM
(the options as check_names.py's)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import check_names as a11y
import regtests

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
SERVER = os.path.join(TOOLS, "speech_server.py")
RECORDING_SERVER = os.path.join(TOOLS, "recording_speech_dispatcher.py")
OPENING = "You have come to the old house at last."
HALL = "You stand in a draughty entrance hall."
STOREROOM = "Bare shelves line the walls of this cramped storeroom."
HEADING = "Storeroom"


class SpeechServer:
    """The stand-in server in a temporary folder, and what it has heard."""

    def __init__(self, reply_delay_ms=0):
        self.folder = tempfile.mkdtemp(prefix="quill-speech-")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.record = os.path.join(self.folder, "heard.jsonl")
        self.proc = subprocess.Popen(["/usr/bin/python3", SERVER, self.socket, self.record, str(reply_delay_ms)])
        if not a11y.wait_for(lambda: os.path.exists(self.socket), 10.0):
            self.close()
            raise RuntimeError("the speech server stand-in did not start listening")

    def heard(self):
        try:
            with open(self.record, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def spoken(self):
        return [e["text"] for e in self.heard() if e["event"] == "speak"]

    def events(self):
        """Speech and cancels in the order heard, as ("speak", text) and ("cancel", None)."""
        return [(e["event"], e.get("text")) for e in self.heard() if e["event"] in ("speak", "cancel")]

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)
        shutil.rmtree(self.folder, ignore_errors=True)


class RecordingSpeechServer:
    """Debian's real speech server in a temporary folder, and what it has really said, one line a line."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quill-speechd-")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.record = os.path.join(self.folder, "heard.txt")
        self.skipped = None
        self.proc = subprocess.Popen(["/usr/bin/python3", RECORDING_SERVER, self.folder])
        if not a11y.wait_for(lambda: os.path.exists(self.socket) or self.proc.poll() is not None, 30.0):
            self.close()
            raise RuntimeError("the speech server did not start listening")
        if self.proc.poll() == a11y.SKIPPED:
            self.skipped = "speech-dispatcher is not installed"
        elif self.proc.poll() is not None:
            log = os.path.join(self.folder, "log", "server.txt")
            told = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
            self.close()
            raise RuntimeError(f"the speech server ended at its start:\n{told[-2000:]}")

    def spoken(self):
        try:
            # A blank line between two paragraphs of one text is no word heard.
            with open(self.record, encoding="utf-8", errors="replace") as f:
                return [line for line in f.read().splitlines() if line.strip()]
        except FileNotFoundError:
            return []

    def events(self):
        return [("speak", text) for text in self.spoken()]

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def describe(server):
    return "\n".join(f"  {kind}: {text!r}" if text is not None else f"  {kind}" for kind, text in server.events())


def count_containing(texts, fragment):
    return sum(fragment in text for text in texts)


def wait_for_speech(server, fragment, timeout=20.0):
    return a11y.wait_for(lambda: count_containing(server.spoken(), fragment) > 0, timeout)


def enter(session, command):
    session.type(command)
    session.keys("Return")


def start_game(session, server, label, first_words, what, failures):
    """Opens the first recent game and waits until `first_words` are spoken;
    False (with the failure noted) when that does not happen."""
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return False
    if not wait_for_speech(server, first_words):
        failures.append(f"{label}: {what} was not spoken; heard:\n{describe(server)}")
        return False
    return True


def scenario_two_rooms(session, server, failures):
    label = "speech of the two-room game"
    if not start_game(session, server, label, OPENING, "the opening text", failures):
        return
    enter(session, "look")
    if not wait_for_speech(server, HALL):
        failures.append(f"{label}: the reply to 'look' was not spoken; heard:\n{describe(server)}")
        return
    enter(session, "north")
    if not wait_for_speech(server, STOREROOM):
        failures.append(f"{label}: the reply to 'north' was not spoken; heard:\n{describe(server)}")
        return
    spoken = server.spoken()
    # The room's heading, printed in bold, is spoken before its description.
    storeroom_at = next(i for i, text in enumerate(spoken) if STOREROOM in text)
    if not any(text.startswith(HEADING) for text in spoken[:storeroom_at + 1][-2:]):
        failures.append(f"{label}: the heading '{HEADING}' was not spoken after 'north'; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: the room's heading is spoken after the move")
    if count_containing(spoken, OPENING) != 1:
        failures.append(f"{label}: the opening text was not spoken exactly once; heard:\n{describe(server)}")
    # The hall is described at the opening and again by 'look'; the storeroom
    # comes after both.
    hall = [i for i, text in enumerate(spoken) if HALL in text]
    storeroom = [i for i, text in enumerate(spoken) if STOREROOM in text]
    if len(hall) != 2 or len(storeroom) != 1 or not hall[1] < storeroom[0]:
        failures.append(f"{label}: the replies were not spoken once each in order; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: the opening once, then each reply in order")
    before = len(server.events())
    session.keys("Escape")
    if not a11y.wait_for(lambda: ("cancel", None) in server.events()[before:], 10.0):
        failures.append(f"{label}: Escape sent no cancel; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: Escape cancels speech")
    # Silencing speaks nothing itself.
    if any(kind == "speak" for kind, _ in server.events()[before:]):
        failures.append(f"{label}: Escape spoke a text; heard:\n{describe(server)}")


# A Z-machine interpreter that reports its status line before every prompt:
# twice the same line, then a changed one.
STATUS_SCRIPT = """\
out The status test begins.
event {"type":"window","lines":["Hall   Score: 0"]}
raw >
read
out You wait.
event {"type":"window","lines":["Hall   Score: 0"]}
raw >
read
out You walk north.
event {"type":"window","lines":["Storeroom   Score: 5"]}
raw >
serve
"""


def prepare_status(session):
    a11y.prepare_fake_frotz_game(session, "status.z5", STATUS_SCRIPT)


def scenario_status(session, server, failures):
    label = "speech of the status line"
    if not start_game(session, server, label, "Hall Score: 0", "the first status line", failures):
        return
    enter(session, "wait")
    if not wait_for_speech(server, "You wait."):
        failures.append(f"{label}: the reply to 'wait' was not spoken; heard:\n{describe(server)}")
        return
    enter(session, "north")
    if not wait_for_speech(server, "Storeroom Score: 5"):
        failures.append(f"{label}: the changed status line was not spoken; heard:\n{describe(server)}")
        return
    spoken = server.spoken()
    if count_containing(spoken, "Hall Score: 0") != 1 or count_containing(spoken, "Storeroom Score: 5") != 1:
        failures.append(f"{label}: each status was not spoken exactly once; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: a changed status is spoken once")


LONG_REPLY_LINES = [f"Line {n} of the reply." for n in range(1, 151)]
LONG_REPLY_SCRIPT = (
    "out THE LONG REPLY\nout A story of many lines.\nevent {\"type\":\"prompt\",\"mode\":\"line\"}\nraw >\nread\n"
    + "".join(f"out {line}\n" for line in LONG_REPLY_LINES)
    + "event {\"type\":\"prompt\",\"mode\":\"line\"}\nraw >\nserve\n")


def prepare_long_reply(session):
    a11y.prepare_fake_frotz_game(session, "long.z5", LONG_REPLY_SCRIPT)
    if session.skipped:
        return
    # The fake behind a launcher with the program folder's mark, as the
    # engine fronts are laid out.
    engine = os.path.join(os.path.dirname(session.binary), "engines", "dfrotz")
    fake = os.path.realpath(engine)
    os.remove(engine)
    with open(engine, "w", encoding="utf-8") as f:
        f.write(f"#!/bin/sh\n# Quillmere engine launcher\nexec '{fake}' \"$@\"\n")
    os.chmod(engine, 0o755)


def scenario_long_reply(session, server, failures):
    label = "speech of a long reply"
    if not start_game(session, server, label, "A story of many lines.", "the opening", failures):
        return
    spoken = server.spoken()
    if "THE LONG REPLY" not in spoken or "A story of many lines." not in spoken:
        failures.append(f"{label}: the heading and the line under it were not heard apart; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: a heading is heard apart from the line under it")
    enter(session, "read")
    if not wait_for_speech(server, LONG_REPLY_LINES[-1], timeout=30.0):
        failures.append(f"{label}: the reply's last line was not spoken; heard:\n{describe(server)}")
        return
    heard = [text for text in server.spoken() if text.startswith("Line ")]
    if heard != LONG_REPLY_LINES:
        missing = [line for line in LONG_REPLY_LINES if line not in heard]
        failures.append(f"{label}: the reply was not spoken whole and in order; missing {missing[:10]}, heard "
                        f"{len(heard)} of {len(LONG_REPLY_LINES)}")
    else:
        print(f"ok: {label}: all {len(LONG_REPLY_LINES)} lines, once each, in order")


def scenario_creator_result(session, server, failures):
    label = "speech of the creator's results"
    loaded = a11y.open_creator_project(session, label, failures, "Lighthouse")
    if loaded is None:
        return
    session.keys("ctrl+shift+r")
    if a11y.dialog(session, "Add a room", label, failures) is None:
        return
    session.type("Kitchen")
    session.keys("Return")
    if not wait_for_speech(server, "Added room: Kitchen."):
        failures.append(f"{label}: the added room was not spoken; heard:\n{describe(server)}")
        return
    # Whatever else the window reports after it comes within a moment.
    time.sleep(1.0)
    if count_containing(server.spoken(), "Added room: Kitchen.") != 1:
        failures.append(f"{label}: the added room was not spoken exactly once; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: the added room is spoken once")


def scenario_inform_build_after_chooser(session, server, failures):
    """With no screen reader, a new Inform project's first build, the Inform folder chosen for it by keys: the
    program says "Building game..." once, before the box that says the build completed."""
    label = "speech of an Inform build started from the folder chooser"
    if a11y.open_creator_project(session, label, failures, "Lighthouse") is None:
        return
    if not a11y.choose_inform_at_the_build(session, label, failures):
        return
    session.keys("Return")
    if not wait_for_speech(server, "Build completed successfully.", timeout=a11y.INFORM_BUILD_SECONDS):
        failures.append(f"{label}: the build's box was not spoken; heard:\n{describe(server)}")
        return
    spoken = server.spoken()
    if not in_order(spoken, ["Building game...", "Build completed successfully."]) or \
            count_containing(spoken, "Building game") != 1:
        failures.append(f"{label}: \"Building game...\" was not spoken once before the result; heard:\n"
                        f"{describe(server)}")
    else:
        print(f"ok: {label}: \"Building game...\" is spoken once, before the result")
    session.keys("Return")


GAMES = os.path.join(a11y.FIXTURES, "games")
GLULX_GAMES = os.path.join(a11y.FIXTURES, "glulx")
PROMPT = "Prompt"
LISTING = [f"Line {n} of the listing" for n in range(1, 151)] + ["The listing ends here."]


def prepare_own_file_questions(session):
    compile_for_speech(session, ["-G"], os.path.join(GLULX_GAMES, "glk_file_prompts.inf"), "files.ulx",
                       "remglk-glulxe")


def type_quickly(lines):
    """Types the lines one after another as a quick typist does, each ended by Enter, in one go."""
    subprocess.run(["xdotool", "type", "--delay", "60", "".join(line + "\n" for line in lines)], check=False)


def in_order(texts, wanted):
    """Whether each of `wanted` is in one of `texts`, in that order."""
    at = 0
    for line in wanted:
        at = next((i for i in range(at, len(texts)) if line in texts[i]), None)
        if at is None:
            return False
        at += 1
    return True


def open_and_hear_the_opening(session, server, label, failures):
    """Opens the first recent game and waits until its opening has ended in "Prompt": the main frame, or
    None (with the failure noted)."""
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return None
    if not wait_for_prompts(server, 1):
        failures.append(f"{label}: the opening did not end in {PROMPT!r}; heard:\n{describe(server)}")
        return None
    return frame


def scenario_own_file_questions(session, server, failures):
    """A Glulx game asks for its files while commands are typed at a quick pace: its dialog comes only
    once the typing has stopped, with nothing typed in it, its message heard as it opens; the commands
    typed meanwhile reach the game after the answer, in order, and never make a file's name."""
    label = "a Glulx game's own file questions"
    frame = open_and_hear_the_opening(session, server, label, failures)
    if frame is None:
        return
    output = a11y.find(frame, "Output.", "text")
    enter(session, "take pebble")
    if not wait_for_speech(server, "Taken: the pebble."):
        failures.append(f"{label}: 'take pebble' was not answered; heard:\n{describe(server)}")
        return
    rounds = [
        ("save", ["save game", "drop pebble", "east"], "Choose a saved game.", "own1",
         ["Saved.", "Dropped: the pebble.", "Quiet Study"]),
        ("restore", ["restore game", "look"], "Choose a saved game.", "own1.glksave",
         ["Restored.", "Lantern Gallery", "Lantern Gallery"]),
        ("transcript", ["script", "east"], "Choose a transcript.", "notes", ["The transcript begins.", "Quiet Study"]),
    ]
    for what, typed, title, name, replies in rounds:
        heard_before = len(server.spoken())
        shown_before = len(a11y.text_of(output))
        type_quickly(typed)
        typed_at = time.monotonic()
        chooser = a11y.dialog(session, title, f"{label}: {what}", failures)
        if chooser is None:
            return
        waited = time.monotonic() - typed_at
        field = a11y.find(chooser, a11y.FILE_NAME_FIELD, "text")
        if field is not None and a11y.text_of(field):
            failures.append(f"{label}: {what}: the dialog's name field holds {a11y.text_of(field)!r}")
        elif not a11y.wait_for(lambda: title in server.spoken()[heard_before:], 10.0):
            failures.append(f"{label}: {what}: the dialog's message was not heard as it opened; heard:\n"
                            f"{describe(server)}")
        else:
            print(f"ok: {label}: {what}: the dialog came {waited:.1f} s after the typing began, empty, "
                  f"and {title!r} was heard")
        session.type(name)
        session.keys("Return")
        if not session.gone(title):
            failures.append(f"{label}: {what}: Enter did not answer the dialog")
            return
        if not a11y.wait_for(lambda: in_order(server.spoken()[heard_before:], replies), 60.0):
            failures.append(f"{label}: {what}: the replies to {typed} were not heard in order after the answer; "
                            f"heard:\n{describe(server)}")
            return
        shown = a11y.text_of(output)[shown_before:]
        echoed = [f"> {command}" for command in typed]
        if not in_order(shown.splitlines(), [line for pair in zip(echoed, replies) for line in pair]):
            failures.append(f"{label}: {what}: each command typed was not shown above its reply; shown:\n{shown}")
        else:
            print(f"ok: {label}: {what}: every command typed reached the game after the answer, in order")
    made = sorted(os.listdir(session.save_directory))
    if "own1.glksave" not in made or "notes.txt" not in made or any(
            word in entry for entry in made for word in ("drop", "east", "look", "pebble")):
        failures.append(f"{label}: the save folder holds {made}")
    with open(os.path.join(session.save_directory, "notes.txt"), encoding="utf-8", errors="replace") as f:
        if "Quiet Study" not in f.read():
            failures.append(f"{label}: the game's transcript does not hold the reply to 'east'")


def engine_front_installed(session, engine):
    """Whether the program folder's `engine` is a launcher of ours, over an engine front."""
    launcher = os.path.join(os.path.dirname(session.binary), "engines", engine)
    try:
        with open(launcher, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()[1:2] == ["# Quillmere engine launcher"]
    except OSError:
        return False


def compile_for_speech(session, switches, source, story, engine):
    """Compiles `source` with Debian's inform6 into the session's home and puts it first among the recent
    games; skips where inform6 or the program folder's engine front for it is missing."""
    if not os.path.exists(a11y.INFORM6) or not engine_front_installed(session, engine):
        session.skipped = f"inform6 or the program folder's {engine} engine front is not installed"
        return
    path = os.path.join(session.home, story)
    subprocess.run([a11y.INFORM6, *switches, source, path], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    a11y.write_recent_games(session, path)


def prepare_real_zcode(session):
    compile_for_speech(session, ["+" + a11y.INFORM6_LIBRARY], os.path.join(GAMES, "speech_checks.inf"), "speech.z5",
                       "dfrotz")


def prepare_real_glulx(session):
    compile_for_speech(session, ["-G"], os.path.join(GLULX_GAMES, "glk_speech.inf"), "speech.ulx", "remglk-glulxe")


def wait_for_prompts(server, count, timeout=120.0):
    return a11y.wait_for(lambda: server.spoken().count(PROMPT) >= count, timeout)


def turn(spoken, number):
    """What was said after the number-th "Prompt" up to and with the next one (0: the opening)."""
    at = [i for i, text in enumerate(spoken) if text == PROMPT]
    start = at[number - 1] + 1 if number > 0 else 0
    return spoken[start:at[number] + 1] if number < len(at) else spoken[start:]


def expect_turn(server, label, what, number, wanted, failures, status_start):
    """The turn's tail is `wanted`, then a status line that begins with `status_start`, then "Prompt";
    every line of it said once."""
    heard = turn(server.spoken(), number)
    tail = heard[-(len(wanted) + 2):]
    if tail[:-2] != wanted or not " ".join(tail[-2].split()).startswith(status_start) or tail[-1] != PROMPT or \
            len(heard) != len(set(heard)):
        failures.append(f"{label}: {what} was not heard whole, once and in order, then its status line and "
                        f"{PROMPT!r}; heard:\n" + "\n".join(f"  {text!r}" for text in heard))
        return False
    print(f"ok: {label}: {what}, then its status line, then {PROMPT!r}")
    return True


def play_through_the_real_server(session, server, label, replies, status_start, interrupt):
    """The opening, a move, a listing of 150 lines and, with `interrupt`, a listing cut off by a command
    whose announcement interrupts. `replies` maps the opening and "east" to the tail of what they say."""
    failures = []
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return failures
    if not wait_for_prompts(server, 1):
        return failures + [f"{label}: the opening did not end in {PROMPT!r}; heard:\n{describe(server)}"]
    expect_turn(server, label, "the opening's room", 0, replies["opening"], failures, status_start[0])
    for number, (command, wanted, status) in enumerate(
            [("east", replies["east"], status_start[1]), ("listing", LISTING, status_start[1])], start=1):
        enter(session, command)
        if not wait_for_prompts(server, number + 1):
            return failures + [f"{label}: the reply to {command!r} did not end in {PROMPT!r}; heard:\n"
                               f"{describe(server)}"]
        expect_turn(server, label, f"the reply to {command!r}", number, wanted, failures, status)
    if not interrupt:
        return failures
    # The same listing again, and while it is being said a command that
    # repeats: its announcement cuts off the rest of the listing.
    before = len(server.spoken())
    enter(session, "listing")
    if not a11y.wait_for(lambda: LISTING[4] in server.spoken()[before:], 60.0):
        return failures + [f"{label}: the second listing was not heard; heard:\n{describe(server)}"]
    enter(session, "wait *2")
    if not wait_for_prompts(server, 5):
        return failures + [f"{label}: the two commands did not each end in {PROMPT!r}; heard:\n{describe(server)}"]
    after = server.spoken()[before:]
    announced = "Executing 2 commands."
    if announced not in after:
        return failures + [f"{label}: {announced!r} was not said; heard:\n{describe(server)}"]
    cut = after.index(announced)
    said, rest = after[:cut], after[cut + 1:]
    if said != LISTING[:len(said)] or len(said) >= len(LISTING) or any(text in LISTING for text in rest):
        failures.append(f"{label}: the interrupting command did not cut off the rest of the listing; heard:\n"
                        + "\n".join(f"  {text!r}" for text in after))
    elif rest.count(PROMPT) != 2 or rest[-1] != PROMPT:
        failures.append(f"{label}: the replies after the interruption were not heard with their prompts; heard:\n"
                        + "\n".join(f"  {text!r}" for text in after))
    else:
        print(f"ok: {label}: an interrupting command cut the listing off after {len(said)} of its lines")
    return failures


def scenario_real_server_zcode(session, server, failures):
    failures += play_through_the_real_server(
        session, server, "the real speech server and a Z-machine game",
        {"opening": ["Lantern Gallery", "Portraits line the walls.", "An arch leads east."],
         "east": ["Quiet Study", "A desk and a chair stand here.", "The gallery lies west."]},
        ["Lantern Gallery Score: 0 Moves: 0", "Quiet Study Score: 0 Moves: "], interrupt=True)


def scenario_real_server_glulx(session, server, failures):
    failures += play_through_the_real_server(
        session, server, "the real speech server and a Glulx game",
        {"opening": ["Lantern Gallery", "Portraits line the walls. An arch leads east."],
         "east": ["Quiet Study", "A desk and a chair stand here. The gallery lies west."]},
        # The status line's padding of some thirty blanks is heard as one pause.
        ["Lantern Gallery, Moves: 0", "Quiet Study, Moves: "], interrupt=False)


def scenario_real_server_box_in_play(session, server, failures):
    """Where no screen reader runs, a box shown while a game plays is spoken by the real server once, after the
    game's own speech and without cutting it off; answered No, the game goes on."""
    label = "the real speech server and a box during play"
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return
    if not wait_for_prompts(server, 1):
        failures.append(f"{label}: the opening did not end in {PROMPT!r}; heard:\n{describe(server)}")
        return
    before = len(server.events())
    session.keys("ctrl+q")
    question = "Quit the current game and return to the home screen?"
    if not wait_for_speech(server, question):
        failures.append(f"{label}: the quit question was not spoken; heard:\n{describe(server)}")
        return
    events = server.events()[before:]
    if count_containing(server.spoken(), question) != 1 or ("cancel", None) in events:
        failures.append(f"{label}: the question was not spoken once, queued; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: the quit question spoken once, after the game's speech")
    session.keys("Escape")
    if not session.gone("Quit game"):
        failures.append(f"{label}: Escape did not close the question")
        return
    enter(session, "east")
    if not wait_for_speech(server, "Quiet Study"):
        failures.append(f"{label}: the game did not go on after No; heard:\n{describe(server)}")
    else:
        print(f"ok: {label}: the game goes on after No")


def prepare_questions(session, kind):
    """The game that asks for Enter alone and asks questions without a line end, in `kind`'s format, first
    among the recent games: compiled by Debian's inform6 for the Z-machine and Glulx, TADS 3 as committed."""
    if kind == "zcode":
        compile_for_speech(session, ["+" + a11y.INFORM6_LIBRARY], os.path.join(GAMES, "questions.inf"),
                           "questions.z5", "dfrotz")
    elif kind == "glulx":
        compile_for_speech(session, ["-G"], os.path.join(GLULX_GAMES, "glk_questions.inf"), "questions.ulx",
                           "remglk-glulxe")
    else:
        launcher = os.path.join(os.path.dirname(session.binary), "engines", "t3run")
        if not os.path.exists(launcher):
            session.skipped = "the program folder's t3run engine front is not installed"
            return
        story = os.path.join(session.home, "questions.t3")
        shutil.copy2(os.path.join(a11y.FIXTURES, "tads3", "questions.t3"), story)
        a11y.write_recent_games(session, story, "tads")


def output_pane(session, label, failures):
    frame = a11y.main_frame(session, failures)
    output = a11y.find(frame, "Output.", "text") if frame is not None else None
    if output is None:
        failures.append(f"{label}: the game screen has no output pane")
    return output


def play_the_questions(session, server, label, failures):
    """Enter alone begins the game; the question without a line end is on screen and heard before it is
    answered, and so is the door code's, with its own ">"."""
    frame = open_and_hear_the_opening(session, server, label, failures)
    if frame is None:
        return
    if turn(server.spoken(), 0)[-2:] != ["Press Enter to begin.", PROMPT]:
        failures.append(f"{label}: the request to press Enter was not heard before {PROMPT!r}; heard:\n"
                        f"{describe(server)}")
        return
    output = output_pane(session, label, failures)
    if output is None:
        return
    # Enter on the empty line.
    session.keys("Return")
    if not wait_for_prompts(server, 2):
        failures.append(f"{label}: Enter alone did not begin the game; heard:\n{describe(server)}")
        return
    if turn(server.spoken(), 1) != ["Your name:", PROMPT]:
        failures.append(f"{label}: the question was not heard before the answer; heard:\n{describe(server)}")
    elif a11y.wait_for(lambda: ">\nYour name:" in a11y.text_of(output), 10.0) is None:
        failures.append(f"{label}: the question is not on screen before the answer: {a11y.text_of(output)!r}")
    else:
        print(f"ok: {label}: Enter alone begins; the question is shown and heard before it is answered")
    enter(session, "robin")
    if not wait_for_prompts(server, 3) or "Nice to meet you, robin." not in turn(server.spoken(), 2):
        failures.append(f"{label}: the answer to the question was not heard; heard:\n{describe(server)}")
        return
    enter(session, "door")
    if not wait_for_prompts(server, 4):
        failures.append(f"{label}: the door code was not asked for; heard:\n{describe(server)}")
        return
    if turn(server.spoken(), 3)[-2:] != ["Enter the door code>", PROMPT] or a11y.wait_for(
            lambda: "> door\nEnter the door code>\n" in a11y.text_of(output), 10.0) is None:
        failures.append(f"{label}: the door code's question was not shown and heard with its own '>' before "
                        f"{PROMPT!r}; heard:\n{describe(server)}\nshown: {a11y.text_of(output)!r}")
        return
    enter(session, "1234")
    if not wait_for_prompts(server, 5) or "The door swings open." not in turn(server.spoken(), 4):
        failures.append(f"{label}: the door code's answer was not heard; heard:\n{describe(server)}")
        return
    print(f"ok: {label}: the door code's question is shown and heard with its own '>' before it is answered")


def scenario_real_server_questions_zcode(session, server, failures):
    play_the_questions(session, server, "questions in a Z-machine game", failures)


def scenario_real_server_questions_glulx(session, server, failures):
    play_the_questions(session, server, "questions in a Glulx game", failures)


def scenario_real_server_questions_tads(session, server, failures):
    play_the_questions(session, server, "questions in a TADS 3 game", failures)


def regtest_scenario(regtest, test):
    """The scenario and its preparation that play one test of a `.regtest` file, from the game's opening."""
    game, _ = regtests.parse(regtest)
    engine = "remglk-glulxe" if game.endswith(".ulx") else "dfrotz"

    def prepare(session):
        if not engine_front_installed(session, engine):
            session.skipped = f"the program folder's {engine} engine front is not installed"
            return
        shutil.copy(os.path.join(os.path.dirname(regtest), game), os.path.join(session.home, game))

    def scenario(session, server, failures):
        regtests.play(session, server, regtest, test, failures)
    words = re.sub(r"[^a-z0-9]+", "_", f"{os.path.basename(regtest).removesuffix('.regtest')} {test}".lower())
    scenario.__name__ = "scenario_regtest_" + words.strip("_")
    return scenario, prepare, None


def run_with_speech(binary, prepare, name, body, failures, reply_delay_ms=0):
    """Runs body(session, server) with the program speaking to a stand-in server of its own, which
    answers each text after reply_delay_ms. A program that does not start, or a body that breaks,
    is a failure, not a crash of the check. Returns the session, closed, or None."""
    session = None
    try:
        server = RecordingSpeechServer() if reply_delay_ms is None else SpeechServer(reply_delay_ms)
    except Exception as e:
        failures.append(f"{name}: {e}")
        return None
    try:
        if getattr(server, "skipped", None):
            print(f"skipped: {name}: {server.skipped}")
            return SkippedSession(server.skipped)
        session = a11y.Session(binary, prepare, speech_address="unix_socket:" + server.socket)
        if session.skipped:
            print(f"skipped: {name}: {session.skipped}")
        else:
            body(session, server)
    except Exception as e:
        failures.append(f"{name}: {e}")
    finally:
        if session is not None:
            session.close()
        server.close()
    return session


class SkippedSession:
    def __init__(self, reason):
        self.skipped = reason


# Each with the time its stand-in server takes to answer a text, in
# milliseconds, or None for the real server.
SCENARIOS = [
    (scenario_two_rooms, a11y.prepare_two_rooms, 0),
    (scenario_status, prepare_status, 0),
    (scenario_long_reply, prepare_long_reply, 20),
    (scenario_creator_result, None, 0),
    (scenario_inform_build_after_chooser, a11y.prepare_inform_to_choose, 0),
    (scenario_real_server_zcode, prepare_real_zcode, None),
    (scenario_real_server_glulx, prepare_real_glulx, None),
    (scenario_real_server_box_in_play, prepare_real_zcode, None),
    (scenario_real_server_questions_zcode, lambda session: prepare_questions(session, "zcode"), None),
    (scenario_real_server_questions_glulx, lambda session: prepare_questions(session, "glulx"), None),
    (scenario_real_server_questions_tads, lambda session: prepare_questions(session, "tads"), None),
    (scenario_own_file_questions, prepare_own_file_questions, None),
] + [regtest_scenario(path, test) for path in regtests.suite_files() for test in regtests.parse(path)[1]]


# As check_names.RUNS_ALONE, for these scenarios.
RUNS_ALONE = {}


def main():
    options = a11y.scenario_options("usage: speech_check.py [--only WORD | --scenario NAME | --list] PATH-TO-PROGRAM",
                                    SCENARIOS, RUNS_ALONE, sys.argv[1:])
    if isinstance(options, int):
        return options
    chosen, (binary,) = options
    binary = os.path.abspath(binary)
    failures = []
    skipped = 0
    a11y.FOCUS = a11y.FocusEvents()
    for scenario, prepare, reply_delay_ms in chosen:
        with a11y.alone_with(RUNS_ALONE.get(scenario)):
            session = run_with_speech(binary, prepare, scenario.__name__,
                                      lambda session, server: scenario(session, server, failures), failures,
                                      reply_delay_ms)
            if session is not None and session.skipped:
                skipped += 1
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    return a11y.SKIPPED if chosen and skipped == len(chosen) else 0


if __name__ == "__main__":
    sys.exit(main())
