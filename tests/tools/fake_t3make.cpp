// A stand-in for the TADS 3 compiler in the build tests. Its behaviour is
// told by "fake_t3make.json" in its working folder (every key optional):
//   "stdout", "stderr"  texts written to the two streams; "\\xHH" in them
//                       stands for the byte HH, so that bytes that are not
//                       UTF-8 can be told through JSON
//   "game"              true: writes the game file that the makefile named
//                       by "-f" gives on its "-o" line (relative to the
//                       working folder)
//   "game_from"         the game's bytes are this file's (else a few bytes
//                       that change with every run)
//   "game_time_of"      the game then takes this file's modification time
//   "read_input"        reads standard input to its end first
//   "sleep_ms"          sleeps that long before ending
//   "exit"              the exit code (0 when missing)
// Its arguments after the program name and its working folder go to
// "fake_t3make.args.json" as {"argv": [...], "cwd": "..."}. Asked for its
// help alone ("-help"), it prints the real one's usage line and ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The path after "-o" on the makefile's line that starts with it, quotes removed.
std::string game_path(const std::string& makefile) {
    std::istringstream lines(read_all(makefile));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("-o ", 0) != 0) continue;
        std::string path = line.substr(3);
        while (!path.empty() && (path.back() == '\r' || path.back() == ' ')) path.pop_back();
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
        return path;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Asked for its help, it answers as the real one does, and does nothing else.
    if (argc == 2 && std::string(argv[1]) == "-help") {
        std::puts("usage: t3make [options] module ... [-res resources]");
        return 0;
    }
    nlohmann::json record;
    record["argv"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) record["argv"].push_back(argv[i]);
    record["cwd"] = std::filesystem::current_path().string();
    std::ofstream("fake_t3make.args.json") << record.dump();

    nlohmann::json told = nlohmann::json::object();
    if (std::filesystem::exists("fake_t3make.json")) told = nlohmann::json::parse(read_all("fake_t3make.json"));
    if (!told.is_object()) told = nlohmann::json::object();

    if (told.value("read_input", false)) {
        char buffer[4096];
        while (::read(0, buffer, sizeof buffer) > 0) {
        }
    }
    const std::string out = unescape(told.value("stdout", ""));
    const std::string err = unescape(told.value("stderr", ""));
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);

    if (told.value("game", false)) {
        std::string makefile;
        for (int i = 1; i + 1 < argc; ++i) {
            if (std::string(argv[i]) == "-f") makefile = argv[i + 1];
        }
        const std::string game = game_path(makefile);
        if (game.empty()) return 97;
        std::string bytes;
        if (told.contains("game_from")) {
            bytes = read_all(told["game_from"].get<std::string>());
        } else {
            bytes = "T3-game " + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        }
        std::ofstream(game, std::ios::binary) << bytes;
        if (told.contains("game_time_of")) {
            const std::filesystem::path reference = told["game_time_of"].get<std::string>();
            std::filesystem::last_write_time(game, std::filesystem::last_write_time(reference));
        }
    }
    if (told.contains("sleep_ms")) std::this_thread::sleep_for(std::chrono::milliseconds(told["sleep_ms"].get<int>()));
    return told.value("exit", 0);
}
