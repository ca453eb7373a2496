#include "creator_ui/inform/inform_source.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F, which strip removes.
#define QUILL_WS R"([\s\x{1c}-\x{1f}])"

const Regex& section_heading() {
    static const Regex re("^" QUILL_WS "*Section" QUILL_WS "+-" QUILL_WS "+(.+?)" QUILL_WS "*$", Regex::IGNORECASE);
    return re;
}

// Any of Inform's five heading words followed by white space: with the line
// standing alone as its own paragraph, Inform reads it as a heading.
const Regex& inform_heading_word() {
    static const Regex re("^" QUILL_WS "*(?:Volume|Book|Part|Chapter|Section)" QUILL_WS, Regex::IGNORECASE);
    return re;
}

#undef QUILL_WS

// The section's name when the line is a section heading. The line is matched
// without its line ending, and repaired bytes cannot form the heading's words,
// so a story with stray bytes can still lose a section.
std::optional<std::string> heading_name(std::string_view line) {
    std::vector<std::string> content = text::split_lines(line);
    const std::string subject = text::sanitize_utf8(content.empty() ? std::string() : content.front());
    if (auto m = section_heading().match(subject)) return text::strip(m->group(1));
    return std::nullopt;
}

bool blank_line(std::string_view line) { return text::strip(line).empty(); }

// A hand-written heading of any level: its words, and blank lines (or the
// text's start or end) on both sides.
bool inform_heading_at(const std::vector<std::string>& lines, std::size_t i) {
    if (i > 0 && !blank_line(lines[i - 1])) return false;
    if (i + 1 < lines.size() && !blank_line(lines[i + 1])) return false;
    std::vector<std::string> content = text::split_lines(lines[i]);
    const std::string subject = text::sanitize_utf8(content.empty() ? std::string() : content.front());
    return inform_heading_word().match(subject).has_value();
}

// At most two empty lines in a row, wherever the text has more.
std::string collapse_blank_runs(const std::string& joined) {
    std::string out;
    out.reserve(joined.size());
    std::size_t run = 0;
    for (char c : joined) {
        if (c == '\n') {
            if (++run > 3) continue;
        } else {
            run = 0;
        }
        out.push_back(c);
    }
    return out;
}

// The generated lines without the lock and key sentences the source already states.
std::string unstated(std::string_view source, std::string_view generated) {
    // Only the lock and key sentences, which the door, key and puzzle
    // wizards each write of the same door; any other repeat is the author's.
    const auto sentence = [](const std::string& line) {
        return !line.empty() && line.front() != ' ' && line.front() != '\t' && text::rstrip(line).ends_with('.') &&
               (line.find(" unlocks ") != std::string::npos || line.find(" lockable") != std::string::npos);
    };
    // Split at line feeds only, so the generated text keeps every other
    // character it holds.
    const auto lines_of = [](std::string_view text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
            lines.emplace_back(text.substr(start, end - start));
        lines.emplace_back(text.substr(start));
        return lines;
    };
    std::set<std::string> stated;
    for (const std::string& line : lines_of(source))
        if (sentence(line)) stated.insert(text::strip(line));
    std::vector<std::string> kept;
    for (const std::string& line : lines_of(generated)) {
        if (sentence(line) && !stated.insert(text::strip(line)).second) continue;
        kept.push_back(line);
    }
    return text::join(kept, "\n");
}

}  // namespace

std::string append_section(std::string_view source, std::string_view heading, std::string_view generated) {
    std::string out = text::rstrip(source);
    out += "\n\nSection - ";
    out += inform_names::heading_text(heading);
    out += "\n\n";
    out += text::strip(unstated(source, generated));
    out += "\n";
    return out;
}

RemovedSection delete_generated_section(std::string_view source, int line_number) {
    const std::vector<std::string> lines = text::split_lines(source, true);
    if (lines.empty()) throw ValueError("The project source is empty.");

    const long last = static_cast<long>(lines.size()) - 1;
    const std::size_t chosen = static_cast<std::size_t>(std::clamp<long>(static_cast<long>(line_number) - 1, 0, last));

    std::optional<std::size_t> start;
    std::string name;
    for (std::size_t i = chosen + 1; i-- > 0;) {
        if (auto found = heading_name(lines[i])) {
            start = i;
            name = std::move(*found);
            break;
        }
    }
    if (!start)
        throw ValueError(
            "This item is not inside a creator-generated Section, so Quillmere will not delete it automatically. "
            "Use View source for this item.");

    std::size_t end = lines.size();
    for (std::size_t i = *start + 1; i < lines.size(); ++i) {
        // A Chapter or Part the author wrote after the section is no part of
        // it, nor is the story beneath it.
        if (heading_name(lines[i]) || inform_heading_at(lines, i)) {
            end = i;
            break;
        }
    }

    std::string joined;
    for (std::size_t i = 0; i < *start; ++i) joined += lines[i];
    for (std::size_t i = end; i < lines.size(); ++i) joined += lines[i];
    return {collapse_blank_runs(joined), std::move(name)};
}

}  // namespace quill::creator_ui
