#pragma once
// The display a GUI test process runs on when scripts/gui-session runs the
// GUI tests side by side. The session starts several displays, each with its
// own D-Bus session, accessibility bus, window manager, HOME and temporary
// folder, and writes each one's environment to QUILL_GUI_SLOTS/ID.env; ctest
// gives every test one display ("displays" in its resource groups) and names
// it in CTEST_RESOURCE_GROUP_0_DISPLAYS ("id:slot3,slots:1"). A process run
// any other way (under xvfb-run by hand) keeps the display it was given.
//
// Call before the toolkit starts and before any thread: it sets environment
// variables, which the programs a test starts inherit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quill::testing_support {

// Takes the environment of the display ctest handed this process. Returns
// false, having said why on standard error, when a display was handed out
// but its environment cannot be read.
inline bool adopt_display_slot() {
    const char* groups = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    const char* folder = std::getenv("QUILL_GUI_SLOTS");
    if (!groups || !folder) return true;
    // "id:NAME,slots:1"
    std::string given = groups;
    const std::string::size_type start = given.find("id:");
    if (start == std::string::npos) {
        std::fprintf(stderr, "The display handed out by ctest (%s) names no id.\n", groups);
        return false;
    }
    const std::string id = given.substr(start + 3, given.find(',', start) - start - 3);
    const std::string path = std::string(folder) + "/" + id + ".env";
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "The environment of display %s (%s) could not be read.\n", id.c_str(), path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        ::setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
    }
    return true;
}

}  // namespace quill::testing_support
