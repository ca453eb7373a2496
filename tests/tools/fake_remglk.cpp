// A stand-in for the Glulx interpreter, for the adapter's tests. It speaks
// the JSON window protocol: reads one event per line on standard input
// (starting with init) and writes update stanzas separated by blank lines.
//
// Its one argument, where the real interpreter takes the story file, is a
// script of steps, one per line (blank lines and lines starting with "#"
// between steps are ignored):
//   expect LINE          the next event must be exactly LINE
//   expect-init          the init event without "sound"
//   expect-init-sound    the init event with "sound"
//   expect-type TYPE     reads events until one of TYPE comes; timer events
//                        on the way are allowed, any other event fails
//   count-timers N       reads N timer events; any other event fails
//   timers-at-most N MS  reads for MS milliseconds: more than N timer events,
//                        or any other event, fail
//   send                 writes the lines that follow, up to a line ".",
//                        each ended by a line feed, in one write
//   send-pieces N        the same, N bytes per write with a pause between
//   raw TEXT             writes TEXT with \n \r \t \\ and \xHH decoded
//   stderr TEXT          writes TEXT and a line feed to standard error
//   stderr-flood N       writes N bytes to standard error
//   sleep MS
//   pipe-size BYTES      shrinks the pipe of its input, so that the adapter's
//                        writes block soon while it reads nothing
//   exit N
//   hang                 waits, reading nothing, until it is terminated
//   drain                reads events until its input ends, then exits 0
//   serve N              N turns of a busy game (see serve below)
//   chatter              update after update of text, status and sound for
//                        ever, never asking for input nor reading any
// A step that fails writes "fake_remglk: " and the reason to standard
// error and exits with 3. Every event received is appended, as it came, to
// "fake_remglk.log" in the working folder.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

const std::string INIT_WITHOUT_SOUND =
    R"({"type": "init", "gen": 0, "metrics": {"width": 900, "height": 760, "charwidth": 9, "charheight": 18, )"
    R"("gridcharwidth": 9, "gridcharheight": 18, "buffercharwidth": 9, "buffercharheight": 18}, )"
    R"("support": ["hyperlinks", "timer"]})";
const std::string INIT_WITH_SOUND =
    R"({"type": "init", "gen": 0, "metrics": {"width": 900, "height": 760, "charwidth": 9, "charheight": 18, )"
    R"("gridcharwidth": 9, "gridcharheight": 18, "buffercharwidth": 9, "buffercharheight": 18}, )"
    R"("support": ["hyperlinks", "timer", "sound"]})";

// How long an expected event may take to come.
constexpr auto PATIENCE = std::chrono::seconds(20);

[[noreturn]] void fail(const std::string& reason) {
    std::string line = "fake_remglk: " + reason + "\n";
    (void)!write(2, line.data(), line.size());
    std::exit(3);
}

void write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) std::exit(4);
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The event form the adapter must write: ", " between items, ": " after keys.
void append_wire(std::string& out, const json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += json(key).dump(-1, ' ', false);
            out += ": ";
            append_wire(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ", ";
            append_wire(out, value[i]);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false);
    }
}

class Input {
public:
    // The next line without its line feed; nothing when the input has ended.
    // Fails when no line comes before `deadline`, unless `quiet_ok`, which
    // makes a time-out give nothing as well (timed_out tells which).
    std::optional<std::string> line(Clock::time_point deadline, bool quiet_ok = false) {
        timed_out = false;
        for (;;) {
            std::size_t end = _buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                if (line.find('\r') != std::string::npos) fail("an event held a carriage return: " + line);
                std::ofstream("fake_remglk.log", std::ios::app) << line << '\n';
                return line;
            }
            if (_ended) {
                if (!_buffer.empty()) fail("the input ended inside an event: " + _buffer);
                return std::nullopt;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                if (quiet_ok) {
                    timed_out = true;
                    return std::nullopt;
                }
                fail("no event came in time");
            }
            pollfd watched{0, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[65536];
            ssize_t got = read(0, chunk, sizeof chunk);
            if (got <= 0) {
                _ended = true;
            } else {
                _buffer.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }

    bool timed_out = false;

private:
    std::string _buffer;
    bool _ended = false;
};

Input input;

// An event that must come, parsed, checked for its wire form.
json event(const std::string& waiting_for) {
    auto line = input.line(Clock::now() + PATIENCE);
    if (!line) fail("the input ended while waiting for " + waiting_for);
    json parsed;
    try {
        parsed = json::parse(*line);
    } catch (const json::exception&) {
        fail("an event is not JSON: " + *line);
    }
    std::string again;
    append_wire(again, parsed);
    if (again != *line) fail("an event is not in the wire form: " + *line);
    return parsed;
}

std::string type_of(const json& value) {
    return value.is_object() && value.contains("type") && value["type"].is_string() ? value["type"].get<std::string>()
                                                                                      : "";
}

std::string decode_escapes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

long long number(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        fail("the script has a bad number: " + text);
    }
}

// serve: turn after turn, an update with passage, links, status, sound, a
// timer change and a line or key request; then it reads events until the
// answer (line, char or hyperlink) comes. Timer, sound and volume events are
// welcome at any time. It ends quietly when its input ends.
void serve(long long turns) {
    for (long long turn = 1; turn <= turns; ++turn) {
        json update = {
            {"type", "update"},
            {"gen", turn},
            {"windows", {{{"id", 1}, {"type", "buffer"}}, {{"id", 2}, {"type", "grid"}}}},
            {"content",
             {{{"id", 1},
               {"text", {{{"content", {{{"text", "Turn " + std::to_string(turn) + ". Go "}},
                                       {{"text", "north"}, {"hyperlink", 1}}}}}}}},
              {{"id", 2}, {"lines", {{{"line", 0}, {"content", {{{"text", "Moves: " + std::to_string(turn)}}}}}}}}}},
            {"input", {{{"id", 1}, {"type", turn % 3 == 0 ? "char" : "line"}, {"hyperlink", true}}}},
            {"sound", {{{"op", "play"}, {"channel", 1}, {"resource", turn}, {"repeats", 1}, {"notify", 1}}}},
        };
        if (turn % 4 == 0) update["timer"] = nullptr;
        if (turn % 4 == 1) update["timer"] = 2;
        write_all(1, update.dump() + "\n\n");
        for (;;) {
            auto line = input.line(Clock::now() + PATIENCE);
            if (!line) std::exit(0);
            json answer;
            try {
                answer = json::parse(*line);
            } catch (const json::exception&) {
                fail("an event is not JSON: " + *line);
            }
            std::string again;
            append_wire(again, answer);
            if (again != *line) fail("an event is not in the wire form: " + *line);
            std::string type = type_of(answer);
            if (type == "timer" || type == "sound" || type == "volume") continue;
            if (type != "line" && type != "char" && type != "hyperlink") fail("an unexpected event: " + *line);
            if (!answer["gen"].is_number_integer() || answer["gen"].get<long long>() > turn) {
                fail("an answer from the future: " + *line);
            }
            break;
        }
    }
}

// chatter: a game that talks without end and never waits for the player.
[[noreturn]] void chatter() {
    for (long long turn = 1;; ++turn) {
        json update = {
            {"type", "update"},
            {"gen", turn},
            {"windows", {{{"id", 1}, {"type", "buffer"}}, {{"id", 2}, {"type", "grid"}}}},
            {"content",
             {{{"id", 1}, {"text", {{{"content", {{{"text", "Passage " + std::to_string(turn) + " of the chatter."}}}}}}}},
              {{"id", 2}, {"lines", {{{"line", 0}, {"content", {{{"text", "Turn " + std::to_string(turn)}}}}}}}}}},
            {"sound", {{{"op", "play"}, {"channel", 1}, {"resource", turn}, {"repeats", 1}, {"notify", 1}}}},
        };
        write_all(1, update.dump() + "\n\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("give the script as the one argument");
    // A story that must be a real file (a Blorb for the sound tests) keeps
    // its script beside it, named like it with ".script" added.
    std::string script_path = std::string(argv[1]) + ".script";
    if (!std::ifstream(script_path)) script_path = argv[1];
    std::ifstream file(script_path);
    if (!file) fail(std::string("the script cannot be read: ") + argv[1]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);

    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& step = lines[at];
        if (step.empty() || step[0] == '#') continue;
        std::size_t space = step.find(' ');
        std::string verb = step.substr(0, space);
        std::string rest = space == std::string::npos ? "" : step.substr(space + 1);
        std::istringstream words(rest);

        if (verb == "expect" || verb == "expect-init" || verb == "expect-init-sound") {
            const std::string& wanted =
                verb == "expect" ? rest : verb == "expect-init" ? INIT_WITHOUT_SOUND : INIT_WITH_SOUND;
            auto line = input.line(Clock::now() + PATIENCE);
            if (!line) fail("the input ended while waiting for " + wanted);
            if (*line != wanted) fail("expected " + wanted + " but got " + *line);
        } else if (verb == "expect-type") {
            for (;;) {
                json got = event(rest + " event");
                if (type_of(got) == rest) break;
                if (type_of(got) != "timer") fail("expected a " + rest + " event but got " + got.dump());
            }
        } else if (verb == "count-timers") {
            for (long long n = number(rest); n > 0; --n) {
                json got = event("a timer event");
                if (type_of(got) != "timer") fail("expected a timer event but got " + got.dump());
            }
        } else if (verb == "timers-at-most") {
            long long most = 0, ms = 0;
            words >> most >> ms;
            auto deadline = Clock::now() + std::chrono::milliseconds(ms);
            long long seen = 0;
            for (;;) {
                auto line = input.line(deadline, true);
                if (!line) {
                    if (input.timed_out) break;
                    fail("the input ended while counting timer events");
                }
                json got = json::parse(*line, nullptr, false);
                if (type_of(got) != "timer") fail("expected only timer events but got " + *line);
                ++seen;
            }
            if (seen > most) {
                fail("expected at most " + std::to_string(most) + " timer events but got " + std::to_string(seen));
            }
        } else if (verb == "send" || verb == "send-pieces") {
            std::string block;
            for (++at; at < lines.size() && lines[at] != "."; ++at) block += lines[at] + "\n";
            if (verb == "send") {
                write_all(1, block);
            } else {
                std::size_t piece = static_cast<std::size_t>(number(rest));
                for (std::size_t pos = 0; pos < block.size(); pos += piece) {
                    write_all(1, std::string_view(block).substr(pos, piece));
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
        } else if (verb == "raw") {
            write_all(1, decode_escapes(rest));
        } else if (verb == "stderr") {
            write_all(2, rest + "\n");
        } else if (verb == "stderr-flood") {
            write_all(2, std::string(static_cast<std::size_t>(number(rest)), 'e'));
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(number(rest)));
        } else if (verb == "pipe-size") {
            if (fcntl(0, F_SETPIPE_SZ, static_cast<int>(number(rest))) < 0) fail("the input pipe cannot be resized");
        } else if (verb == "exit") {
            return static_cast<int>(number(rest));
        } else if (verb == "hang") {
            for (;;) pause();
        } else if (verb == "drain") {
            for (;;) {
                auto line = input.line(Clock::now() + std::chrono::hours(1));
                if (!line) return 0;
            }
        } else if (verb == "serve") {
            serve(number(rest));
        } else if (verb == "chatter") {
            chatter();
        } else {
            fail("the script has an unknown step: " + step);
        }
    }
    return 0;
}
