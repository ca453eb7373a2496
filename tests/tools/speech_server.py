#!/usr/bin/python3
"""A stand-in for the speech server, for tests of the program's speech.

Listens on a local unix socket and speaks as much of the Speech Synthesis
Interface Protocol as the client libraries use (the C library of the program,
the Python one of the screen reader): it answers every command with a success
reply, with data where a client reads some (its client number, settings, one
output module and one voice), takes in the text of each SPEAK and records
what it hears, one JSON object a line, in the record file:

  {"event": "connect", "client": N}
  {"event": "command", "client": N, "line": "SET SELF CLIENT_NAME ..."}
  {"event": "speak", "client": N, "text": "..."}
  {"event": "cancel", "client": N}
  {"event": "disconnect", "client": N}

Nothing is ever spoken aloud. Runs until it is sent SIGTERM. With a reply
delay, each text is acknowledged only after that many milliseconds, as a real
server busy speaking answers late.

usage: speech_server.py SOCKET-PATH RECORD-FILE [REPLY-DELAY-MS]
"""
import json
import os
import signal
import socket
import sys
import threading
import time

# Replies by command, as the protocol gives them; the client library only
# looks at whether the code is below 300.
REPLIES = {
    "SET": "200 OK SET",
    "CANCEL": "210 OK CANCELED",
    "STOP": "210 OK STOPPED",
    "PAUSE": "211 OK PAUSED",
    "RESUME": "212 OK RESUMED",
    "CHAR": "225 OK MESSAGE QUEUED",
    "KEY": "225 OK MESSAGE QUEUED",
    "SOUND_ICON": "225 OK MESSAGE QUEUED",
    "BLOCK": "260 OK INSIDE BLOCK",
}
REPLY_OTHER = "200 OK"
# Replies with data lines, by the command's first two words.
DATA_REPLIES = {
    ("GET", "RATE"): ("251", ["0"], "OK GET RETURNED"),
    ("GET", "PITCH"): ("251", ["0"], "OK GET RETURNED"),
    ("GET", "VOLUME"): ("251", ["100"], "OK GET RETURNED"),
    ("GET", "LANGUAGE"): ("251", ["en"], "OK GET RETURNED"),
    ("GET", "OUTPUT_MODULE"): ("251", ["espeak-ng"], "OK GET RETURNED"),
    ("LIST", "OUTPUT_MODULES"): ("250", ["espeak-ng"], "OK MODULE LIST SENT"),
    ("LIST", "VOICES"): ("249", ["MALE1"], "OK VOICE LIST SENT"),
    ("LIST", "SYNTHESIS_VOICES"): ("249", ["English\ten\tnone"], "OK VOICE LIST SENT"),
}


def data_reply(words, number):
    """The reply lines of a command that returns data, or None."""
    key = tuple(word.upper() for word in words[:2])
    if tuple(word.upper() for word in words[:3]) == ("HISTORY", "GET", "CLIENT_ID"):
        return [f"245-{number}", "245 OK CLIENT ID SENT"]
    if key not in DATA_REPLIES:
        return None
    code, data, message = DATA_REPLIES[key]
    return [f"{code}-{line}" for line in data] + [f"{code} {message}"]


class Recorder:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8")
        self._lock = threading.Lock()

    def write(self, **entry):
        with self._lock:
            self._file.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self._file.flush()


def serve_client(connection, number, recorder, reply_delay):
    message_id = 0
    reader = connection.makefile("rb")

    def reply(*lines):
        connection.sendall("".join(line + "\r\n" for line in lines).encode("utf-8"))

    recorder.write(event="connect", client=number)
    try:
        while True:
            raw = reader.readline()
            if not raw:
                break
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            word = line.split(" ", 1)[0].upper()
            recorder.write(event="command", client=number, line=line)
            if word == "SPEAK":
                reply("230 OK RECEIVING DATA")
                text = []
                while True:
                    raw = reader.readline()
                    if not raw:
                        return
                    data = raw.decode("utf-8", "replace").rstrip("\r\n")
                    if data == ".":
                        break
                    # A line that starts with a dot arrives with the dot doubled.
                    text.append(data[1:] if data.startswith("..") else data)
                message_id += 1
                recorder.write(event="speak", client=number, text="\n".join(text))
                if reply_delay:
                    time.sleep(reply_delay)
                reply(f"225-{message_id}", "225 OK MESSAGE QUEUED")
            elif word == "CANCEL":
                recorder.write(event="cancel", client=number)
                reply(REPLIES[word])
            elif word == "QUIT":
                reply("231 HAPPY HACKING")
                break
            elif (lines := data_reply(line.split(" "), number)) is not None:
                reply(*lines)
            else:
                reply(REPLIES.get(word, REPLY_OTHER))
    except (ConnectionError, OSError):
        pass
    finally:
        recorder.write(event="disconnect", client=number)
        connection.close()


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: speech_server.py SOCKET-PATH RECORD-FILE [REPLY-DELAY-MS]", file=sys.stderr)
        return 2
    path, record = sys.argv[1], sys.argv[2]
    reply_delay = int(sys.argv[3]) / 1000.0 if len(sys.argv) == 4 else 0.0
    recorder = Recorder(record)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.bind(path)
    except OSError as e:
        print(f"The speech server stand-in could not listen on {path}: {e.strerror}.", file=sys.stderr)
        return 1
    server.listen(8)
    signal.signal(signal.SIGTERM, lambda *_: (server.close(), os._exit(0)))
    number = 0
    while True:
        try:
            connection, _ = server.accept()
        except OSError:
            return 0
        number += 1
        threading.Thread(target=serve_client, args=(connection, number, recorder, reply_delay), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
