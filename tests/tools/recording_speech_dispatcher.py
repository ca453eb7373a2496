#!/usr/bin/python3
"""Debian's real speech server, with an output module that records what it
really speaks, for the tests that must hear what a user hears.

Lays out in FOLDER a configuration for speech-dispatcher whose one output
module is its generic module ("logger"): for each text it speaks, it waits
DELAY seconds (as a voice takes time to say it) and only then appends the
text, one line a line, to FOLDER/heard.txt. A text the server cancels, or
one it drops for another (priority "text" keeps only the latest), never
reaches the file; one it cuts off while it is being said does not either.
Then becomes the server, listening on FOLDER/speechd.sock until it is sent
SIGTERM, which also ends its module. It has no sound device: its sound goes
to libao's null driver. The server's own log is in FOLDER/log.

usage: recording_speech_dispatcher.py FOLDER [DELAY]   (DELAY: 0.02 seconds)
"""
import os
import sys

SERVER = "/usr/bin/speech-dispatcher"

SPEECHD_CONF = """\
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LanguageDefaultModule "en" "logger"
DefaultLanguage "en"
AudioOutputMethod "libao"
"""

# The module breaks no text into parts (a reply's lines stay whole) and
# hands it over as UTF-8.
LOGGER_CONF = """\
GenericExecuteSynth "sleep {delay}; printf '%s\\\\n' \\'$DATA\\' >> '{record}'"
GenericMaxChunkLength 1000000
GenericDelimiters "\x7f"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "default"
"""


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: recording_speech_dispatcher.py FOLDER [DELAY]", file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    delay = float(sys.argv[2]) if len(sys.argv) == 3 else 0.02
    record = os.path.join(folder, "heard.txt")
    if "'" in record or '"' in record or "\\" in record:
        print(f"The record file's path {record} cannot be written into the module's command.", file=sys.stderr)
        return 2
    if not os.access(SERVER, os.X_OK):
        print(f"{SERVER} is not installed.", file=sys.stderr)
        return 77
    conf = os.path.join(folder, "conf")
    home = os.path.join(folder, "home")
    log = os.path.join(folder, "log")
    for path in (os.path.join(conf, "modules"), home, log):
        os.makedirs(path, exist_ok=True)
    with open(os.path.join(conf, "speechd.conf"), "w", encoding="utf-8") as f:
        f.write(SPEECHD_CONF)
    with open(os.path.join(conf, "modules", "logger.conf"), "w", encoding="utf-8") as f:
        f.write(LOGGER_CONF.format(delay=f"{delay:.3f}", record=record))
    with open(os.path.join(home, ".libao"), "w", encoding="utf-8") as f:
        f.write("default_driver=null\n")
    open(record, "a", encoding="utf-8").close()
    # The server talks of its work on its error stream: that goes to its log.
    talk = os.open(os.path.join(log, "server.txt"), os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
    os.dup2(talk, 1)
    os.dup2(talk, 2)
    env = dict(os.environ)
    env["HOME"] = home
    env.pop("SPEECHD_ADDRESS", None)
    os.execve(SERVER, [SERVER, "-s", "-C", conf, "-c", "unix_socket", "-S", os.path.join(folder, "speechd.sock"),
                       "-t", "0", "-L", log], env)


if __name__ == "__main__":
    sys.exit(main())
