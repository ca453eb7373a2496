#pragma once
// The script player shared by the fake console interpreters. A test writes a
// script (the story file itself, or a file beside it named like the story
// with ".script" added) and the fake plays it line by line:
//
//   out TEXT       TEXT and a line feed on standard output
//   raw TEXT       TEXT alone on standard output
//   err TEXT       TEXT and a line feed on the error stream
//   rawerr TEXT    TEXT alone on the error stream
//   event JSON     a protocol line: the marker, JSON and a line feed, on the error stream
//   read           reads one input line (up to LF or CR); "$LINE" in later texts is that line
//   expect TEXT    reads one input line; anything else ends the fake with code 3
//   key            reads one byte and writes "Key 0xHH" and a line feed on standard output
//   serve          answers every input line with "You typed: LINE." and a prompt, until
//                  the input ends or the line is "quit"
//   drain          reads the input to its end
//   closein        closes standard input, so that writes to it fail
//   chatter        writes passages on standard output and status events on the
//                  error stream as fast as they are read, for ever
//   log FILE       appends every input byte read from now on to FILE
//   args FILE      writes the arguments after the program name to FILE as a JSON array
//   cwd FILE       writes the working folder to FILE
//   env NAME       writes the variable's value (or "<unset>") and a line feed on standard output
//   flood N        writes N bytes of text in lines on the error stream
//   sleep MS       waits
//   exit CODE      ends with that code (the end of the script ends with 0)
//
// TEXT takes the escapes \n, \r, \t, \\ and \xHH. Blank lines and lines that
// begin with "#" are skipped.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fake_script {

inline std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        char n = text[++i];
        switch (n) {
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case '\\': out.push_back('\\'); break;
            case 'x':
                if (i + 2 < text.size()) {
                    out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                }
                break;
            default:
                out.push_back('\\');
                out.push_back(n);
        }
    }
    return out;
}

inline void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::exit(5);
        done += static_cast<std::size_t>(n);
    }
}

class Player {
public:
    Player(std::vector<std::string> arguments, std::string marker)
        : _arguments(std::move(arguments)), _marker(std::move(marker)) {}

    int run(const std::filesystem::path& story) {
        std::filesystem::path script = story;
        script += ".script";
        if (!std::filesystem::exists(script)) script = story;
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            write_all(2, "Fatal error: Cannot open story file\n");
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::size_t space = line.find(' ');
            std::string command = line.substr(0, space);
            std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (std::optional<int> code = step(command, rest)) return *code;
        }
        return 0;
    }

private:
    std::string with_line(const std::string& text) const {
        std::string out = unescape(text);
        for (std::size_t at; (at = out.find("$LINE")) != std::string::npos;) out.replace(at, 5, _line);
        return out;
    }

    std::optional<char> read_byte() {
        char c;
        ssize_t n;
        do {
            n = ::read(0, &c, 1);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return std::nullopt;
        if (!_log.empty()) {
            std::ofstream log(_log, std::ios::binary | std::ios::app);
            log.write(&c, 1);
        }
        return c;
    }

    std::optional<std::string> read_line() {
        std::string line;
        for (;;) {
            std::optional<char> c = read_byte();
            if (!c) return line.empty() ? std::nullopt : std::optional<std::string>(line);
            if (*c == '\n' || *c == '\r') return line;
            line.push_back(*c);
        }
    }

    std::optional<int> step(const std::string& command, const std::string& rest) {
        if (command == "out") {
            write_all(1, with_line(rest) + "\n");
        } else if (command == "raw") {
            write_all(1, with_line(rest));
        } else if (command == "err") {
            write_all(2, with_line(rest) + "\n");
        } else if (command == "rawerr") {
            write_all(2, with_line(rest));
        } else if (command == "event") {
            write_all(2, _marker + rest + "\n");
        } else if (command == "read" || command == "expect") {
            std::optional<std::string> line = read_line();
            if (!line) {
                write_all(2, "The input ended.\n");
                return 4;
            }
            _line = *line;
            if (command == "expect" && _line != unescape(rest)) {
                write_all(2, "Expected input " + rest + " but got " + _line + "\n");
                return 3;
            }
        } else if (command == "key") {
            std::optional<char> c = read_byte();
            if (!c) return 4;
            char text[32];
            std::snprintf(text, sizeof text, "Key 0x%02X\n", static_cast<unsigned char>(*c));
            write_all(1, text);
        } else if (command == "serve") {
            while (std::optional<std::string> line = read_line()) {
                if (*line == "quit") return 0;
                write_all(1, "You typed: " + *line + ".\n\n>");
            }
        } else if (command == "drain") {
            while (read_byte()) {
            }
        } else if (command == "closein") {
            ::close(0);
        } else if (command == "chatter") {
            for (int n = 1;; ++n) {
                write_all(1, "Passage number " + std::to_string(n) + " of the chatter.\n\n");
                write_all(2, _marker + R"({"type":"window","lines":["Turn )" + std::to_string(n) + R"("]})" + "\n");
            }
        } else if (command == "log") {
            _log = rest;
        } else if (command == "args") {
            std::ofstream(rest) << nlohmann::json(_arguments).dump() << "\n";
        } else if (command == "cwd") {
            std::ofstream(rest) << std::filesystem::current_path().string() << "\n";
        } else if (command == "env") {
            const char* value = std::getenv(rest.c_str());
            write_all(1, std::string(value ? value : "<unset>") + "\n");
        } else if (command == "flood") {
            std::size_t left = std::stoul(rest);
            const std::string piece = "Runner trace line with nothing much to say about anything.\n";
            while (left > 0) {
                std::size_t n = std::min(left, piece.size());
                write_all(2, piece.substr(piece.size() - n));
                left -= n;
            }
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
        } else if (command == "exit") {
            return std::stoi(rest);
        } else {
            write_all(2, "Unknown script command " + command + "\n");
            return 2;
        }
        return std::nullopt;
    }

    std::vector<std::string> _arguments;
    std::string _marker;
    std::string _line;
    std::string _log;
};

}  // namespace fake_script
