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
- where no screen reader runs, the creator's results are spoken through the
  player's speech: a room added to a new Inform project is heard once.

usage: speech_check.py PATH-TO-PROGRAM
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import check_names as a11y

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "speech_server.py")
OPENING = "You have come to the old house at last."
HALL = "You stand in a draughty entrance hall."
STOREROOM = "Bare shelves line the walls of this cramped storeroom."
HEADING = "Storeroom"


class SpeechServer:
    """The stand-in server in a temporary folder, and what it has heard."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quill-speech-")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.record = os.path.join(self.folder, "heard.jsonl")
        self.proc = subprocess.Popen(["/usr/bin/python3", SERVER, self.socket, self.record])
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


def describe(server):
    return "\n".join(f"  {kind}: {text!r}" if text is not None else f"  {kind}" for kind, text in server.events())


def count_containing(texts, fragment):
    return sum(fragment in text for text in texts)


def wait_for_speech(server, fragment, timeout=20.0):
    return a11y.wait_for(lambda: count_containing(server.spoken(), fragment) > 0, timeout)


def enter(session, command):
    session.type(command)
    session.keys("Return")


def scenario_two_rooms(session, server, failures):
    label = "speech of the two-room game"
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return
    if not wait_for_speech(server, OPENING):
        failures.append(f"{label}: the opening text was not spoken; heard:\n{describe(server)}")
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
    frame = a11y.main_frame(session, failures)
    if frame is None or not a11y.open_first_recent_game(session, frame, label, failures):
        return
    if not wait_for_speech(server, "Hall Score: 0"):
        failures.append(f"{label}: the first status line was not spoken; heard:\n{describe(server)}")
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


def run_with_speech(binary, prepare, name, body, failures):
    """Runs body(session, server) with the program speaking to a stand-in server of its own. A
    program that does not start, or a body that breaks, is a failure, not a crash of the check.
    Returns the session, closed, or None."""
    server = SpeechServer()
    session = None
    try:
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


SCENARIOS = [
    (scenario_two_rooms, a11y.prepare_two_rooms),
    (scenario_status, prepare_status),
    (scenario_creator_result, None),
]


def main():
    if len(sys.argv) != 2:
        print("usage: speech_check.py PATH-TO-PROGRAM", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    failures = []
    a11y.FOCUS = a11y.FocusEvents()
    for scenario, prepare in SCENARIOS:
        run_with_speech(binary, prepare, scenario.__name__,
                        lambda session, server: scenario(session, server, failures), failures)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
