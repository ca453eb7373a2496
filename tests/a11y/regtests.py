"""The interpreters' own regression tests, played through the whole player.

A `.regtest` file (tests/fixtures/peer_suite, the format in its README) names
its game and holds tests: each a list of commands, each followed by lines its
reply must hold (a line that begins with "!" must not). `play` plays one test
as a user does, by keys: the game opened by Ctrl+O, each command typed into
the input line and Enter pressed (an empty command is Enter alone), a key the
game waits for pressed (`>{char} return`, `space` or one character), the
game's question for a file answered with the name given in whatever asks it
(`>{fileref_prompt} name`: the player's own save or restore, the game's own
file dialog or its question in the text), and a test named by `>{include}`
played first. Every expected line must be on the game screen (or in the
automatic transcript) and in what the speech server said after the command;
a "!" line in neither, once the game has asked for input again.
"""
import glob
import os
import re

import check_names as a11y

PEER_SUITE = os.path.join(a11y.FIXTURES, "peer_suite")
PROMPT = "Prompt"
OPEN_TITLE = "Please choose the game to open."
# How long one reply may take to be shown and heard whole: the unit tests'
# replies run to hundreds of lines, each said in turn.
REPLY_TIMEOUT = 180.0
# The keys of `>{char}` by their names in the file, as xdotool names them.
KEY_NAMES = {"return": "Return", "space": "space", "escape": "Escape", "tab": "Tab", "left": "Left",
             "right": "Right", "up": "Up", "down": "Down", "delete": "Delete", "backspace": "BackSpace"}
COMMAND = re.compile(r"^>(?:\{(\w+)\})?\s?(.*)$")


class Step:
    """One command of a test and what its reply must and must not hold."""

    def __init__(self, kind, text):
        self.kind = kind  # "opening", "line", "char", "fileref_prompt" or "include"
        self.text = text
        self.expected = []
        self.absent = []

    def __repr__(self):
        return f"{self.kind} {self.text!r}"


def parse(path):
    """(the game's file name, {test name: [Step]}) in the file's order."""
    game = None
    tests = {}
    steps = None
    with open(path, encoding="utf-8") as f:
        for raw in f.read().splitlines():
            line = raw.rstrip()
            if line.startswith("**"):
                key, _, value = line[2:].partition(":")
                if key.strip() == "game":
                    game = value.strip()
                continue
            if line.startswith("*"):
                steps = [Step("opening", "")]
                tests[line[1:].strip()] = steps
                continue
            if steps is None or not line.strip():
                continue
            command = COMMAND.match(line)
            if command:
                steps.append(Step(command.group(1) or "line", command.group(2).strip()))
            elif line.startswith("!"):
                steps[-1].absent.append(line[1:].strip())
            else:
                steps[-1].expected.append(line.strip())
    if game is None:
        raise ValueError(f"{path} names no game")
    return game, tests


def suite_files():
    return sorted(glob.glob(os.path.join(PEER_SUITE, "*.regtest")))


def flat(text):
    return " ".join(text.split())


def holds(texts, line):
    wanted = flat(line)
    return any(wanted in flat(text) for text in texts)


class Player:
    """The program with one game of the suite open, and what it has shown and said."""

    def __init__(self, session, server, label, failures):
        self.session = session
        self.server = server
        self.label = label
        self.failures = failures
        self.frame = None
        self.output = None

    def fail(self, what):
        self.failures.append(f"{self.label}: {what}")
        return False

    def shown(self):
        return a11y.text_of(self.output) if self.output is not None else ""

    def transcript(self):
        texts = []
        for path in glob.glob(os.path.join(self.session.save_directory, "transcripts", "*")):
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
            except OSError:
                pass
        return "\n".join(texts)

    def open_game(self, story):
        """Ctrl+O on the home screen, the story's path typed into the file chooser, Enter."""
        self.frame = a11y.main_frame(self.session, self.failures)
        if self.frame is None or not a11y.expect_focus(self.frame, "Z-machine games", f"{self.label}: home",
                                                       self.failures):
            return False
        self.session.keys("ctrl+o")
        if a11y.dialog(self.session, OPEN_TITLE, self.label, self.failures) is None:
            return False
        # Typing a path opens the chooser's location field.
        self.session.type(story)
        self.session.keys("Return")
        if not self.session.gone(OPEN_TITLE):
            return self.fail("Enter in the open dialog did not open the game")
        if not a11y.expect_panel(self.frame, "Game screen", self.label, self.failures):
            return False
        self.output = a11y.wait_for(lambda: a11y.find(self.frame, "Output.", "text"), 10.0)
        return self.output is not None or self.fail("the game screen has no output")

    def mark(self):
        return len(self.shown()), len(self.transcript()), len(self.server.spoken())

    def reply(self, mark):
        """What was shown, written and said since `mark`."""
        return self.shown()[mark[0]:], self.transcript()[mark[1]:], self.server.spoken()[mark[2]:]

    def check(self, step, mark, asks_again=True):
        """Waits for every expected line of the step's reply, shown and heard, and, unless the game asks
        for a file next, for the game to ask again; then no "!" line may be in the reply."""
        def complete():
            shown, written, said = self.reply(mark)
            return all((holds([shown], line) or holds([written], line)) and holds(said, line)
                       for line in step.expected) and (PROMPT in said or not asks_again)
        if not a11y.wait_for(complete, REPLY_TIMEOUT, interval=0.5):
            shown, written, said = self.reply(mark)
            missing = [line for line in step.expected if not (holds([shown], line) or holds([written], line))]
            unheard = [line for line in step.expected if not holds(said, line)]
            return self.fail(
                f"the reply to {step!r} lacks {missing} on screen and {unheard} in speech"
                + ("" if PROMPT in said or not asks_again else f", and no {PROMPT!r} followed it")
                + f"; shown:\n{shown[-3000:]}\nheard:\n" + "\n".join(f"  {text!r}" for text in said[-60:]))
        shown, written, said = self.reply(mark)
        present = [line for line in step.absent if holds([shown], line) or holds([written], line) or holds(said, line)]
        if present:
            return self.fail(f"the reply to {step!r} holds {present}; shown:\n{shown[-3000:]}")
        return True

    def answer_file_question(self, name):
        """Answers whatever asks for the file: the player's own save name or list of saves, the game's
        file dialog, or the game's question in its text."""
        mark = len(self.shown())
        asking = {}

        def asked():
            for frame in a11y.frames(self.session.app):
                if frame.name in ("What would you like to name your game?", "Please choose a save file.") or frame.name.startswith("Choose a"):
                    asking["window"] = frame
                    return True
            if "Please enter a filename" in self.shown()[mark - 400:]:
                asking["text"] = True
                return True
            return False
        if not a11y.wait_for(asked, 30.0):
            return self.fail(f"nothing asked for the file {name!r}; windows: "
                             f"{[f.name for f in a11y.frames(self.session.app)]}")
        window = asking.get("window")
        if window is None:
            self.session.type(name)
            self.session.keys("Return")
            return True
        title = window.name
        if title == "Please choose a save file.":
            wanted = name + ".sav"
            if a11y.wait_for(lambda: a11y.find(window, wanted), 5.0) is None:
                return self.fail(f"the player's list of saves does not hold {wanted!r}\n{a11y.describe_tree(window)}")
            # The saves are listed by name, the first selected: down to the one wanted.
            rows = sorted(os.path.basename(p) for p in glob.glob(os.path.join(self.session.save_directory, "*.sav")))
            for _ in range(rows.index(wanted) if wanted in rows else 0):
                self.session.keys("Down")
        else:
            typed = name
            if title.startswith("Choose a") and not os.path.splitext(name)[1]:
                # An open dialog takes only a file that exists: the one the game wrote for the name.
                made = sorted(glob.glob(os.path.join(self.session.save_directory, glob.escape(name) + ".*")))
                if made and "saved game" in title:
                    typed = os.path.basename(made[0])
            self.session.type(typed)
        self.session.keys("Return")
        if not self.session.gone(title):
            return self.fail(f"Enter did not answer {title!r}")
        return True

    def play(self, tests, name, seen=()):
        """Plays the test's steps, a test it includes first; False once one has failed."""
        if name in seen:
            return self.fail(f"the test {name!r} includes itself")
        steps = tests[name]
        for at, step in enumerate(steps):
            if step.kind == "include":
                if step.text not in tests:
                    return self.fail(f"{name!r} includes {step.text!r}, which the file lacks")
                if not self.play(tests, step.text, (*seen, name)):
                    return False
                continue
            mark = self.mark()
            if step.kind == "opening":
                mark = (0, 0, 0)
            elif step.kind == "line":
                if step.text:
                    self.session.type(step.text)
                self.session.keys("Return")
            elif step.kind == "char":
                key = KEY_NAMES.get(step.text.lower(), step.text)
                self.session.keys(key)
            elif step.kind == "fileref_prompt":
                if not self.answer_file_question(step.text):
                    return False
            else:
                return self.fail(f"the step {step!r} is of no kind the player knows")
            # A command that makes the game ask for a file is answered before the game asks again.
            asks_for_file = at + 1 < len(steps) and steps[at + 1].kind == "fileref_prompt"
            if not self.check(step, mark, asks_again=not asks_for_file):
                return False
        return True


def play(session, server, regtest, test, failures):
    """Plays one test of the file `regtest` in a fresh program, from the game's opening."""
    game, tests = parse(regtest)
    label = f"{os.path.basename(regtest)}: {test}"
    player = Player(session, server, label, failures)
    story = os.path.join(session.home, game)
    if not os.path.exists(story):
        return player.fail(f"the story {game} was not laid out")
    if not player.open_game(story):
        return False
    if player.play(tests, test):
        print(f"ok: {label}: every reply shown and heard")
        return True
    return False
