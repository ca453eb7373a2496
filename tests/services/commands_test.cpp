#include "services/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using Commands = std::vector<std::string>;

TEST(ExpandCommand, RepeatsAliasesShorthandsAndPrefixes) {
    AliasMap custom;
    custom["Look"] = "look around";                 // found by LOOK and look
    custom["n"] = "go north";                       // takes the built-in n's place
    custom["p * in *"] = "put %1 in %2\nsay %3";    // a third capture that does not exist
    custom["get *"] = "take %1";
    custom["get * from *"] = "never reached: the earlier pattern wins";
    custom["xyzzy"] = "look\n   \nsave";            // a blank middle line
    custom["nothing"] = "  \n ";                    // expands to no command
    custom["XYZZY"] = "wait\n\ninventory";          // the same key folded: replaces the first, keeps its place
    custom["get lamp"] = "take the lamp";           // exact beats the pattern above

    struct Case {
        const char* line;
        int maximum_repeat;
        const char* original;
        Commands commands;
        bool repeated;
    };
    const Case cases[] = {
        {"", 50, "", {}, false},
        {"  \t ", 50, "", {}, false},
        {"look * 3", 50, "look * 3", {"look around", "look around", "look around"}, true},
        {"wait*3", 50, "wait*3", {"wait", "wait", "wait"}, true},
        {"  N * 2  ", 50, "N * 2", {"go north", "go north"}, true},
        {"s * 0", 50, "s * 0", {"south"}, false},
        {"z * 200", 3, "z * 200", {"wait", "wait", "wait"}, true},
        {"z * 5", 0, "z * 5", {"wait"}, false},
        {"z * 99999999999999999999999", 2, "z * 99999999999999999999999", {"wait", "wait"}, true},
        // Digits of another script count by their value.
        {"e *\u0663", 50, "e *\u0663", {"east", "east", "east"}, true},
        {"jump *", 50, "jump *", {"jump *"}, false},
        {"* 4", 50, "* 4", {}, true},
        {"LOOK", 50, "LOOK", {"look around"}, false},
        {"x lamp", 50, "x lamp", {"examine lamp"}, false},
        {"X Lamp", 50, "X Lamp", {"examine Lamp"}, false},
        {"inv all", 50, "inv all", {"inventory all"}, false},
        {"q now", 50, "q now", {"quit now"}, false},
        {"x", 50, "x", {"x"}, false},
        {"q", 50, "q", {"q"}, false},
        {"i", 50, "i", {"inventory"}, false},
        {"SE", 50, "SE", {"southeast"}, false},
        // Matching ignores capitals; the captures keep them. The first
        // capture is as short as can be, the last as long.
        {"P Red Ball IN box in bag", 50, "P Red Ball IN box in bag", {"put Red Ball in box in bag", "say %3"}, true},
        {"get  lamp ", 50, "get  lamp", {"take lamp"}, false},
        {"get lamp", 50, "get lamp", {"take the lamp"}, false},
        {"get coin from purse", 50, "get coin from purse", {"take coin from purse"}, false},
        {"xyzzy *2", 50, "xyzzy *2", {"wait", "inventory", "wait", "inventory"}, true},
        {"nothing", 50, "nothing", {}, false},
        {"open the door", 50, "open the door", {"open the door"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CommandPlan plan = expand_command(c.line, custom, c.maximum_repeat);
        EXPECT_EQ(plan.original, c.original);
        EXPECT_EQ(plan.commands, c.commands);
        EXPECT_EQ(plan.repeated, c.repeated);
    }
}

TEST(ExpandCommand, APatternOfOneStarTakesEveryLineThatNoExactAliasTakes) {
    AliasMap custom;
    custom["*"] = "say %1";
    custom["l"] = "look";
    EXPECT_EQ(expand_command("n", custom).commands, Commands{"say n"}) << "ahead of the built-in shorthands";
    EXPECT_EQ(expand_command("L", custom).commands, Commands{"look"});
    EXPECT_EQ(expand_command("sing * 2", custom).commands, (Commands{"say sing", "say sing"}));
    EXPECT_EQ(expand_command("plain", {}).commands, Commands{"plain"});
}

}  // namespace
}  // namespace quill
