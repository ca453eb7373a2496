// Throughput of the terminal output parser, fed one character at a time as
// the console adapters feed it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "adapters/output_parser.h"
#include "util/text.h"

namespace {

constexpr std::size_t MIB = 1024 * 1024;

// Game text as a console interpreter writes it: paragraphs wrapped at a
// terminal's width, blank lines between them, abbreviations, quotations,
// accented letters and a prompt after every few paragraphs.
std::string game_text(std::size_t bytes) {
    const char* sentences[] = {
        "You are standing in an open field west of a white house, with a boarded front door.",
        "There is a small mailbox here.",
        "Mr. Ashby tips his hat and says, \"Good evening.\"",
        "The lamp flickers... then steadies!",
        "A brass plaque reads: \u00abSt. Aldhelm's Caf\u00e9, est. 1852\u00bb.",
        "Is that a door (or only a painting of one)?",
        "Score: 15>",
        "The price was exactly 3.5 crowns.",
    };
    std::string out;
    out.reserve(bytes + 256);
    std::size_t column = 0, paragraph = 0, index = 0;
    while (out.size() < bytes) {
        std::string sentence = sentences[index++ % std::size(sentences)];
        for (const std::string& word : quill::text::split_whitespace(sentence)) {
            if (column + word.size() + 1 > 70) {
                out += '\n';
                column = 0;
            } else if (column > 0) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
        }
        if (index % 4 == 0) {
            out += "\n\n";
            column = 0;
            if (++paragraph % 3 == 0) out += ">";
        }
    }
    out.resize(bytes);
    return out;
}

// One endless passage: no sentence end, no blank line, only wrapped lines,
// so the buffer grows to the whole input while every abbreviation asks the
// sentence test again.
std::string unbroken_text(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 64);
    while (out.size() < bytes) out += "the road past Mt. Ruin and St. Ives, etc.\n";
    out.resize(bytes);
    return out;
}

void feed_all(benchmark::State& state, const std::string& bytes) {
    const std::u32string characters = quill::text::decode(bytes);
    std::size_t passages = 0;
    for (auto _ : state) {
        quill::TerminalOutputParser parser;
        for (char32_t c : characters) passages += parser.feed(c).size();
        passages += parser.flush().size();
        benchmark::DoNotOptimize(passages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["passages"] = static_cast<double>(passages / state.iterations());
}

void BM_FeedGameText(benchmark::State& state) { feed_all(state, game_text(state.range(0) * MIB)); }
void BM_FeedOneUnbrokenPassage(benchmark::State& state) { feed_all(state, unbroken_text(state.range(0) * MIB)); }

}  // namespace

BENCHMARK(BM_FeedGameText)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedOneUnbrokenPassage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
