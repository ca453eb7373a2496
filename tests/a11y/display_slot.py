"""The display a scenario runs on when scripts/gui-session runs them side by side.

ctest hands each scenario one of the session's displays
(CTEST_RESOURCE_GROUP_0_DISPLAYS="id:slot3,slots:1"); the session wrote that
display's environment (DISPLAY, the D-Bus session, HOME, the temporary folder)
to QUILL_GUI_SLOTS/ID.env. Taken before pyatspi is imported, which connects to
the accessibility bus of the D-Bus session it finds. A scenario run any other
way keeps the display and session it was started under.
"""
import os
import sys


def adopt():
    groups = os.environ.get("CTEST_RESOURCE_GROUP_0_DISPLAYS")
    folder = os.environ.get("QUILL_GUI_SLOTS")
    if not groups or not folder:
        return
    fields = dict(part.split(":", 1) for part in groups.split(",") if ":" in part)
    if "id" not in fields:
        sys.exit(f"The display handed out by ctest ({groups}) names no id.")
    path = os.path.join(folder, fields["id"] + ".env")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as error:
        sys.exit(f"The environment of display {fields['id']} ({path}) could not be read: {error.strerror}.")
    for line in lines:
        name, equals, value = line.partition("=")
        if equals and name:
            os.environ[name] = value
    import tempfile

    # The temporary folder may have been looked up already.
    tempfile.tempdir = None


adopt()
