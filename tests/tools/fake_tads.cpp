// A stand-in for a TADS console runner: takes "-plain -cs UTF-8 STORY" and
// plays the story's script (see fake_script.h).
#include <string>
#include <vector>

#include "fake_script.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() != 4 || arguments[0] != "-plain" || arguments[1] != "-cs" || arguments[2] != "UTF-8") {
        fake_script::write_all(2, "Usage: fake_tads -plain -cs UTF-8 story-file\n");
        return 2;
    }
    return fake_script::Player(arguments, "").run(arguments[3]);
}
