#!/usr/bin/python3
"""Accessibility check of the real program over AT-SPI.

Starts the player under the current display and D-Bus session (see
scripts/gui-session), waits for its main frame, and walks the accessible tree
of every window a scenario brings up: any object that is showing and can take
the focus must have a name. Scenarios drive the program by keyboard
(xdotool) the way a user would.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

TITLE = "Quillmere, by Tolvane."
TIMEOUT = 30.0


def wait_for(predicate, timeout=TIMEOUT, interval=0.2):
    end = time.time() + timeout
    while time.time() < end:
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
            if not (obj.name or "").strip():
                problems.append(role)
        except Exception:
            continue
    return problems


def describe_tree(window):
    lines = []
    for obj, depth in walk(window):
        try:
            lines.append("  " * depth + f"{obj.getRoleName()}: {obj.name!r}")
        except Exception:
            pass
    return "\n".join(lines)


class Session:
    def __init__(self, binary):
        self.home = tempfile.mkdtemp(prefix="quill-a11y-")
        env = dict(os.environ)
        env["HOME"] = self.home
        env["GTK_MODULES"] = "gail:atk-bridge"
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.app = wait_for(lambda: find_app(self.proc.pid))
        if self.app is None:
            self.close()
            raise RuntimeError("the program did not appear on the accessibility bus")

    def window(self, name, timeout=TIMEOUT):
        return wait_for(lambda: next((f for f in frames(self.app) if f.name == name), None), timeout)

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=False)
            time.sleep(0.3)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def check_window(window, label, failures):
    problems = nameless_focusables(window)
    if problems:
        failures.append(f"{label}: focusable objects without a name: {', '.join(problems)}\n{describe_tree(window)}")
    else:
        print(f"ok: {label}")


def scenario_main_frame(session, failures):
    frame = session.window(TITLE)
    if frame is None:
        failures.append(f"no frame named {TITLE!r}; frames: {[f.name for f in frames(session.app)]}")
        return
    check_window(frame, "main frame", failures)


SCENARIOS = [scenario_main_frame]


def main():
    if len(sys.argv) < 2:
        print("usage: check_names.py PATH-TO-PROGRAM", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    failures = []
    for scenario in SCENARIOS:
        session = Session(binary)
        try:
            scenario(session, failures)
        except Exception as e:  # a scenario that breaks is a failure, not a crash of the check
            failures.append(f"{scenario.__name__}: {e}")
        finally:
            session.close()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
