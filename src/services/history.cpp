#include "services/history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace {

constexpr const char* SEPARATOR = "-----------------------------------";

// English month names whatever the user's locale: the transcript's heading
// is part of its format.
constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

std::string created_line(time::Clock::time_point when) {
    std::time_t seconds = time::Clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "Transcript created %02d %s %04d at %02d:%02d", tm.tm_mday, MONTHS[tm.tm_mon],
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
    return buf;
}

// Every run of white space one blank, none at the ends.
std::string flatten(const std::string& text) { return text::join(text::split_whitespace(text), " "); }

}  // namespace

std::string Turn::response() const {
    std::vector<std::string> kept;
    for (const std::string& passage : passages)
        if (!passage.empty()) kept.push_back(passage);
    return text::strip(text::join(kept, "\n"));
}

SessionHistory::SessionHistory() : turns{Turn{}} {}

void SessionHistory::begin_turn(const std::string& command) {
    Turn& last = turns.back();
    if (last.command.empty() && last.passages.empty()) {
        last.command = command;
        return;
    }
    turns.push_back(Turn{command, {}});
}

void SessionHistory::add_passage(const std::string& passage) {
    std::string trimmed = text::strip(passage);
    if (trimmed.empty()) return;
    turns.back().passages.push_back(std::move(trimmed));
}

std::string SessionHistory::previous_response(int distance) const {
    std::vector<std::string> responses;
    for (const Turn& turn : turns) {
        std::string response = turn.response();
        if (!response.empty()) responses.push_back(std::move(response));
    }
    if (distance <= 0 || static_cast<std::size_t>(distance) > responses.size()) return "";
    return responses[responses.size() - static_cast<std::size_t>(distance)];
}

std::string SessionHistory::transcript(const std::string& game_name, time::Clock::time_point when) const {
    std::vector<std::string> lines = {game_name, created_line(when), ""};
    for (const Turn& turn : turns) {
        if (!turn.command.empty()) {
            lines.push_back("> " + turn.command);
            lines.push_back("");
        }
        std::string response = turn.response();
        if (!response.empty()) {
            lines.push_back(std::move(response));
            lines.push_back("");
            lines.push_back(SEPARATOR);
            lines.push_back("");
        }
    }
    return text::rstrip(text::join(lines, "\n")) + "\n";
}

void SessionHistory::save_transcript(const std::filesystem::path& path, const std::string& game_name) const {
    const std::string content = transcript(game_name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw IoError("The file " + path.string() + " could not be written: " + std::strerror(errno) + ".");
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) throw IoError("The file " + path.string() + " could not be written: " + std::strerror(errno) + ".");
}

std::vector<std::pair<int, std::string>> SessionHistory::search(const std::string& text,
                                                                const SearchFlags& flags) const {
    std::vector<std::pair<int, std::string>> results;
    const std::string query = text::strip(text);
    if (query.empty()) return results;
    std::vector<std::string> terms = flags.match_all_words ? text::split_whitespace(query) : std::vector{query};
    if (!flags.case_sensitive)
        for (std::string& term : terms) term = text::casefold(term);

    for (std::size_t index = 0; index < turns.size(); ++index) {
        const Turn& turn = turns[index];
        std::vector<std::string> sections;
        if (flags.include_commands && !turn.command.empty()) sections.push_back("> " + turn.command);
        if (flags.include_output) {
            std::string response = turn.response();
            if (!response.empty()) sections.push_back(std::move(response));
        }
        const std::string combined = text::strip(text::join(sections, "\n"));
        if (combined.empty()) continue;
        const std::string searched = flags.case_sensitive ? combined : text::casefold(combined);
        const bool all = std::all_of(terms.begin(), terms.end(),
                                     [&](const std::string& term) { return searched.find(term) != std::string::npos; });
        if (all) results.emplace_back(static_cast<int>(index), _preview(combined, terms.front(), flags.case_sensitive));
    }
    return results;
}

std::string SessionHistory::_preview(const std::string& text, const std::string& term, bool case_sensitive,
                                     std::size_t width) {
    const std::string flat = flatten(text);
    const std::string haystack = case_sensitive ? flat : text::casefold(flat);
    const std::string needle = case_sensitive ? term : text::casefold(term);
    const std::size_t found = haystack.find(needle);
    if (found == std::string::npos) return text::take(flat, width);
    // The position is counted in the folded text and used in the unfolded
    // one; the two differ only where folding changes a character's length.
    const std::size_t hit = text::cp_index(haystack, found);
    const std::size_t length = text::length(flat);
    const std::size_t lead = width / 3;
    const std::size_t start = hit > lead ? hit - lead : 0;
    const std::size_t end = std::min(length, start + width);
    std::string preview = start > 0 ? "..." : "";
    preview += text::substr(flat, start, end > start ? end - start : 0);
    if (end < length) preview += "...";
    return preview;
}

std::string SessionHistory::turn_text(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= turns.size())
        throw ValueError("There is no turn " + std::to_string(index + 1) + " in this game's history.");
    const Turn& turn = turns[static_cast<std::size_t>(index)];
    std::string body = turn.command.empty() ? turn.response() : "> " + turn.command + "\n\n" + turn.response();
    return text::strip(body);
}

}  // namespace quill
