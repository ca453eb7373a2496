// A child for the process tests: reports what it was given and behaves in
// the ways the tests need. The first argument picks the mode.
//   args A...      the arguments after the mode, as a JSON array
//   fds            the open descriptors, as a JSON array
//   env NAME...    the named variables, as a JSON object (null when unset)
//   cwd            the working folder
//   state          pid, process group and whether SIGPIPE is ignored
//   flood BYTES    BYTES to standard output and BYTES to standard error,
//                  in alternating blocks
//   ignore-term    ignores SIGTERM, says "ready" and sleeps
//   escape         starts a child in a session of its own that keeps our
//                  output open, prints its pid and sleeps
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The byte at `index` of the flood written to standard output or error.
char flood_byte(bool error_stream, std::size_t index) {
    return error_stream ? static_cast<char>('A' + index % 23) : static_cast<char>('a' + index % 26);
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) std::exit(90);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void flood(std::size_t bytes) {
    const std::size_t block = 8192;
    std::string chunk;
    for (std::size_t done = 0; done < bytes; done += block) {
        std::size_t size = std::min(block, bytes - done);
        for (int fd : {1, 2}) {
            chunk.resize(size);
            for (std::size_t i = 0; i < size; ++i) chunk[i] = flood_byte(fd == 2, done + i);
            write_all(fd, chunk.data(), chunk.size());
        }
    }
}

nlohmann::json open_fds() {
    nlohmann::json list = nlohmann::json::array();
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) std::exit(91);
    int own = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own) list.push_back(fd);
    }
    closedir(folder);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string mode = argv[1];
    if (mode == "args") {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 2; i < argc; ++i) list.push_back(argv[i]);
        std::cout << list.dump() << std::flush;
    } else if (mode == "fds") {
        std::cout << open_fds().dump() << std::flush;
    } else if (mode == "env") {
        nlohmann::json values = nlohmann::json::object();
        for (int i = 2; i < argc; ++i) {
            const char* value = std::getenv(argv[i]);
            values[argv[i]] = value ? nlohmann::json(value) : nlohmann::json(nullptr);
        }
        std::cout << values.dump() << std::flush;
    } else if (mode == "cwd") {
        std::cout << std::filesystem::current_path().string() << std::flush;
    } else if (mode == "state") {
        struct sigaction action {};
        sigaction(SIGPIPE, nullptr, &action);
        nlohmann::json state = {{"pid", getpid()},
                                {"pgid", getpgrp()},
                                {"sigpipe_ignored", action.sa_handler == SIG_IGN}};
        std::cout << state.dump() << std::flush;
    } else if (mode == "flood" && argc == 3) {
        flood(std::stoul(argv[2]));
    } else if (mode == "ignore-term") {
        signal(SIGTERM, SIG_IGN);
        std::cout << "ready\n" << std::flush;
        sleep(60);
    } else if (mode == "escape") {
        pid_t child = fork();
        if (child < 0) return 92;
        if (child == 0) {
            setsid();
            sleep(60);
            _exit(0);
        }
        std::cout << child << "\n" << std::flush;
        sleep(60);
    } else {
        return 64;
    }
    return 0;
}
