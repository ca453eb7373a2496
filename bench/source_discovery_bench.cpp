/*
 * Times extract_project_structure over a made-up Inform story and, as a yardstick, one regular
 * expression over text from the same generator. The chapter writer turns a number into a block of
 * source, and the story writer strings such blocks together until a byte count is reached. Both
 * measurements build their text before the timed loop, so only the reading of it is timed. Each
 * reports bytes per second and how much it found, so a change in speed can be told from a change
 * in what is recognised.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/source_discovery.h"
#include "util/regex.h"

namespace {

using namespace quill::creator_ui;

// One chapter of a large story: every kind of line the explorer knows, the
// prose and rule bodies between them, comments, managed blocks, and lines
// that almost match (adjectives before the kind, one-line rules).
std::string chapter(int n) {
    // The number goes into the declared names, so chapters do not declare the same thing twice:
    // chapter 2 has its own "Hall 2", "Attic 2" and "lamp 2".
    const std::string k = std::to_string(n);
    std::string out;
    out += "Chapter " + k + " - The Wing " + k + "\n\n";
    out += "Section - Rooms " + k + "\n\n";
    out += "The Hall " + k + " is a room. \"A long hall with portraits of forgotten people.\"\n";
    out += "The Kitchen " + k + " is north of the Hall " + k + ".\n";
    out += "The Attic " + k + " is a dark room.\n";
    out += "The description of the Attic " + k + " is \"Dust and the smell of old paper.\"\n";
    out += "The Wing " + k + " is a region. The Hall " + k + " is in the Wing " + k + ".\n";
    out += "Storm " + k + " is a scene. Storm " + k + " begins when the player is in the Attic " + k + ".\n";
    // The bracketed comment spans two lines, and its second line reads like a statement ("it is
    // locked") although it declares nothing.
    out += "\n[The oak door joins the hall and the garden;\nit is locked until the key is found.]\n";
    out += "The oak door " + k + " is a door.\n";
    out += "The description of the oak door " + k + " is \"Heavy, dark and carved with leaves.\"\n";
    out += "It is north of the Hall " + k + " and south of the Garden " + k + ".\n";
    out += "The lamp " + k + " is a device in the Hall " + k + ".\n";
    out += "The wardrobe " + k + " is a closed openable container in the Attic " + k + ".\n";
    out += "The cake " + k + " is an edible thing in the Kitchen " + k + ".\n";
    out += "Mara " + k + " is a woman in the Kitchen " + k + ". \"Mara is peeling potatoes.\"\n";
    out += "The widdershins " + k + " is a direction.\n";
    out += "The deasil " + k + " is a direction.\n";
    out += "The opposite of widdershins " + k + " is deasil " + k + ".\n";
    out += "Understand \"ws" + k + "\" as widdershins " + k + ".\n\n";
    out += "Section - Rules " + k + "\n\n";
    out += "Instead of asking Mara " + k + " about \"potatoes\":\n\tsay \"'Peel your own,' she says.\";\n";
    out += "After taking the lamp " + k + ":\n\tsay \"It is warm to the touch.\";\n\tcontinue the action.\n";
    out += "Every turn when the player is in the Attic " + k + ":\n";
    out += "\tif a random chance of 1 in 3 succeeds, say \"The rafters creak.\";\n";
    // This rule has its body after the colon on the same line, unlike the tab-indented bodies
    // around it.
    out += "Before going north in the Hall " + k + ": say \"You hesitate.\"\n";
    out += "Slap" + k + " custom action is an action applying to one thing.\n";
    out += "Understand \"slap" + k + " [something]\" as slap" + k + " custom action.\n";
    out += "Carry out slap" + k + " custom action:\n\tsay \"Smack.\";\n";
    out += "Score " + k + " is a number that varies. Score " + k + " is 0.\n";
    out += "Test wing" + k + " with \"look / north / take lamp / slap mara\".\n\n";
    // Chapters 8, 16, 24 and so on carry managed blocks, written by the program's own functions,
    // so their layout follows whatever those functions produce.
    if (n % 8 == 0) {
        ManagedLogicRule rule{.name = "Lamp warning " + k,
                              .event_type = "Every turn",
                              .conditions = {{"Score " + k, "is less than", "5"}},
                              .actions = {{"Say message", "", "The lamp flickers."}}};
        out += logic_rule_source(rule) + "\n";
        ManagedQuest quest{.name = "Find the key " + k, .description = "The key is somewhere in the wing."};
        out += quest_source(quest) + "\n";
    }
    return out;
}

// Size is tested before each chapter is added and chapters are never cut, so the text reaches
// `bytes` and may pass it by part of a chapter.
std::string story(std::size_t bytes) {
    std::string out = "\"The Big House\" by Ann\n\nVolume 1 - The House\n\n";
    for (int n = 1; out.size() < bytes; ++n) out += chapter(n);
    return out;
}

void run(benchmark::State& state, std::size_t bytes) {
    const std::string source = story(bytes);
    std::size_t items = 0;
    for (auto _ : state) {
        // The result is also freed inside the loop, so its destruction counts in the time.
        std::vector<ProjectStructureItem> found = extract_project_structure(source);
        items = found.size();
        benchmark::DoNotOptimize(found);
    }
    // Uses the real length, since the story may be longer than the size asked for.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["items"] = static_cast<double>(items);
    state.counters["lines"] = static_cast<double>(std::count(source.begin(), source.end(), '\n'));
}

// If the cost grows in step with the text, this row and the 4 MiB one show about the same bytes
// per second; a lower rate at 4 MiB means it grows faster.
void BM_ExtractProjectStructure1MiB(benchmark::State& state) { run(state, 1u << 20); }
void BM_ExtractProjectStructure4MiB(benchmark::State& state) { run(state, 4u << 20); }
BENCHMARK(BM_ExtractProjectStructure1MiB)->Unit(benchmark::kMillisecond);

// The anchor discovery is measured against: one pass of the broadest kind
// declaration the explorer reads (a thing of any kind), as discovery writes
// it, over the same text, tried at the start of every line as discovery
// tries its patterns.
void BM_KindDeclarationPass1MiB(benchmark::State& state) {
// A macro, because adjacent string literals join only at compile time; the raw string passes the
// backslashes to the regex untouched.
#define WS R"([\s\x{1c}-\x{1f}])"
    // Compiled once, outside the timing. The name group is lazy and the kind must follow the
    // article directly: "The lamp 1 is a device" gives "lamp 1" and "device", while "The wardrobe
    // 1 is a closed openable container" does not match.
    const quill::Regex thing("(?m)^(?:The" WS "+)?(.+?)" WS "+is" WS "+(?:an?" WS
                             "+)?(thing|object|container|supporter|device|door|backdrop|vehicle|wearable "
                             "thing|edible thing)\\b",
                             quill::Regex::IGNORECASE);
#undef WS
    const std::string source = story(1u << 20);
    std::size_t found = 0;
    for (auto _ : state) {
        found = thing.find_all(source).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["matches"] = static_cast<double>(found);
}
// Benchmarks run in the order they are registered, so this row follows the 1 MiB extraction, whose
// text is identical, and the 4 MiB row comes last.
BENCHMARK(BM_KindDeclarationPass1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractProjectStructure4MiB)->Unit(benchmark::kMillisecond);

}  // namespace
