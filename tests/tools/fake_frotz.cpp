// A stand-in for the Frotz console interpreter: takes its command line
// (options, the story, an optional resource file), plays the story's script
// (see fake_script.h) and writes protocol lines behind the "@@QUILLMERE@@"
// marker on its error stream.
#include <string>
#include <vector>

#include "fake_script.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string story;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument[0] != '-') {
            story = argument;
            break;
        }
    }
    if (story.empty()) {
        fake_script::write_all(2, "Usage: fake_frotz [options] story-file [blorb file]\n");
        return 2;
    }
    return fake_script::Player(arguments, "@@QUILLMERE@@").run(story);
}
