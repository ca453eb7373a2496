// A stand-in for the Inform programs in the build tests. It carries out its
// arguments as actions, left to right:
//   --out TEXT          TEXT to standard output
//   --err TEXT          TEXT to standard error
//   --write PATH TEXT   PATH (relative to the working folder) holds TEXT
//   --args-to PATH      PATH holds {"argv": [...], "cwd": "..."} as JSON
//   --pids-to PATH      starts a child that sleeps, then PATH holds
//                       "{own pid} {child pid}"
//   --sleep SECONDS     sleeps
//   --wait-for PATH SECONDS
//                       waits until PATH exists; ends with 94 when it has
//                       not appeared within SECONDS
//   --exit CODE         ends with CODE
// Without --exit it ends with 0.
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::exit(91);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string action = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) std::exit(90);
            return argv[++i];
        };
        if (action == "--out") {
            std::string text = next();
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        } else if (action == "--err") {
            std::string text = next();
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fflush(stderr);
        } else if (action == "--write") {
            std::string path = next();
            write_file(path, next());
        } else if (action == "--args-to") {
            nlohmann::json record;
            record["argv"] = nlohmann::json::array();
            for (int k = 0; k < argc; ++k) record["argv"].push_back(argv[k]);
            record["cwd"] = std::filesystem::current_path().string();
            write_file(next(), record.dump());
        } else if (action == "--pids-to") {
            std::string path = next();
            pid_t child = fork();
            if (child < 0) return 92;
            if (child == 0) {
                sleep(60);
                _exit(0);
            }
            write_file(path, std::to_string(getpid()) + " " + std::to_string(child));
        } else if (action == "--sleep") {
            sleep(static_cast<unsigned>(std::atoi(next().c_str())));
        } else if (action == "--wait-for") {
            std::string path = next();
            int tenths = std::atoi(next().c_str()) * 10;
            while (!std::filesystem::exists(path)) {
                if (tenths-- <= 0) return 94;
                usleep(100000);
            }
        } else if (action == "--exit") {
            return std::atoi(next().c_str());
        } else {
            return 93;
        }
    }
    return 0;
}
