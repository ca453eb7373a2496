#include "util/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <mutex>

#include "util/errors.h"
#include "util/text.h"

namespace quill {

namespace {

// Generous enough for any sensible pattern on long texts, small enough that a
// runaway pattern fails in well under a few seconds instead of hanging.
constexpr std::uint32_t MATCH_LIMIT = 100'000'000;
// The JIT's stack: each thread keeps a small one for everyday matches. A
// match that outgrows it (a repeated group over a long text needs some tens of
// bytes per repetition) gets a large one of its own, reserved only for that
// call; past that the interpreter, which backtracks on the heap, takes over.
constexpr std::size_t JIT_STACK_START = 32 * 1024;
constexpr std::size_t JIT_STACK_MAX = 1024 * 1024;
constexpr std::size_t JIT_STACK_LARGE = 256 * 1024 * 1024;

std::string pcre2_message(int code) {
    PCRE2_UCHAR buf[256];
    const int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// Each thread matches with its own context: a JIT stack must not be shared
// by two matches running at once.
struct ThreadMatchContext {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;

    ThreadMatchContext() {
        context = pcre2_match_context_create(nullptr);
        if (context == nullptr) return;
        pcre2_set_match_limit(context, MATCH_LIMIT);
        stack = pcre2_jit_stack_create(JIT_STACK_START, JIT_STACK_MAX, nullptr);
        if (stack != nullptr) pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~ThreadMatchContext() {
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
        // A match run later at thread exit then gets PCRE2's defaults, not freed memory.
        context = nullptr;
        stack = nullptr;
    }
    ThreadMatchContext(const ThreadMatchContext&) = delete;
    ThreadMatchContext& operator=(const ThreadMatchContext&) = delete;
};

pcre2_match_context* thread_match_context() {
    thread_local ThreadMatchContext local;
    return local.context;
}

// Whether a pattern matches needs only the offsets of the whole match, the
// same one pair for every pattern, so each thread makes that match data once.
struct ThreadMatchData {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);

    ThreadMatchData() = default;
    ~ThreadMatchData() {
        pcre2_match_data_free(data);
        // A match run later at thread exit then makes its own.
        data = nullptr;
    }
    ThreadMatchData(const ThreadMatchData&) = delete;
    ThreadMatchData& operator=(const ThreadMatchData&) = delete;
};

pcre2_match_data* thread_match_data() {
    thread_local ThreadMatchData local;
    return local.data;
}

struct MatchDataFree {
    void operator()(pcre2_match_data* md) const { pcre2_match_data_free(md); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;

}  // namespace

namespace detail {

// The compiled forms of one pattern. Anchored forms are compiled on first
// use, so a pattern only ever searched is compiled once.
struct RegexCode {
    enum Variant { SEARCH = 0, ANCHORED = 1, FULL = 2 };

    std::string pattern;
    std::uint32_t options = 0;
    std::size_t groups = 1;  // capture groups + 1
    std::vector<std::pair<std::string, int>> names;

    RegexCode() = default;
    RegexCode(const RegexCode&) = delete;
    RegexCode& operator=(const RegexCode&) = delete;
    ~RegexCode() {
        for (pcre2_code* c : _code) pcre2_code_free(c);
    }

    void compile_search() { _code[SEARCH] = compile(options, true); }

    // The code for a variant, with the match options it still needs when its own compile failed.
    const pcre2_code* get(Variant v, std::uint32_t& match_options) {
        if (v != SEARCH) {
            std::call_once(_once[v], [&] {
                const std::uint32_t anchor =
                    v == FULL ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : PCRE2_ANCHORED;
                _code[v] = compile(options | anchor, false);
            });
            if (_code[v] != nullptr) return _code[v];
            match_options |= v == FULL ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : PCRE2_ANCHORED;
        }
        return _code[SEARCH];
    }

private:
    pcre2_code* compile(std::uint32_t opts, bool report) const {
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        if (cc != nullptr) pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
        int error = 0;
        PCRE2_SIZE error_offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                         opts, &error, &error_offset, cc);
        pcre2_compile_context_free(cc);
        if (code == nullptr) {
            if (!report) return nullptr;
            const std::size_t position = text::cp_index(pattern, error_offset);
            throw ValueError("The regular expression \"" + text::sanitize_utf8(pattern) +
                             "\" is not valid: " + pcre2_message(error) + " at position " +
                             std::to_string(position) + ".");
        }
        // Without JIT the interpreter serves; nothing to report.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        return code;
    }

    pcre2_code* _code[3] = {nullptr, nullptr, nullptr};
    std::once_flag _once[3];
};

}  // namespace detail

namespace {

using detail::RegexCode;

[[noreturn]] void throw_match_error(const RegexCode& rc, int error, const pcre2_match_data* md) {
    if (error <= PCRE2_ERROR_UTF8_ERR1 && error >= PCRE2_ERROR_UTF8_ERR21) {
        const PCRE2_SIZE at = pcre2_get_startchar(const_cast<pcre2_match_data*>(md));
        throw ValueError("The text to match is not valid UTF-8 at byte " + std::to_string(at) + ".");
    }
    switch (error) {
        case PCRE2_ERROR_BADUTFOFFSET:
            throw ValueError("The position to match at lies inside a character.");
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
            throw ValueError("The regular expression \"" + text::sanitize_utf8(rc.pattern) +
                             "\" needs too much work to match this text.");
        case PCRE2_ERROR_NOMEMORY:
            throw Error("There is not enough memory to match the regular expression.");
        default:
            throw Error("Matching the regular expression \"" + text::sanitize_utf8(rc.pattern) +
                        "\" failed: " + pcre2_message(error) + ".");
    }
}

// Matches again when the thread's JIT stack was too small.
int run_deep(const pcre2_code* code, PCRE2_SPTR bytes, std::size_t size, std::size_t offset,
             std::uint32_t options, pcre2_match_data* md) {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    if (context == nullptr) return PCRE2_ERROR_NOMEMORY;
    pcre2_set_match_limit(context, MATCH_LIMIT);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(JIT_STACK_START, JIT_STACK_LARGE, nullptr);
    int result = PCRE2_ERROR_JIT_STACKLIMIT;
    if (stack != nullptr) {
        pcre2_jit_stack_assign(context, nullptr, stack);
        result = pcre2_match(code, bytes, size, offset, options, md, context);
    }
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
        result = pcre2_match(code, bytes, size, offset, options | PCRE2_NO_JIT, md, context);
    }
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(context);
    return result;
}

// True on a match (the offsets are then in md); throws on every failure but "no match".
bool run(const RegexCode& rc, const pcre2_code* code, std::string_view subject, std::size_t offset,
         std::uint32_t options, pcre2_match_data* md) {
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
    pcre2_match_context* context = thread_match_context();
    int result = pcre2_match(code, bytes, subject.size(), offset, options, md, context);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) result = run_deep(code, bytes, subject.size(), offset, options, md);
    if (result >= 0) return true;  // 0 only says the offsets did not all fit
    if (result == PCRE2_ERROR_NOMATCH) return false;
    throw_match_error(rc, result, md);
}

MatchData match_data_for(const pcre2_code* code) {
    MatchData md(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!md) throw Error("There is not enough memory to match the regular expression.");
    return md;
}

// Calls f(offsets) for each match as find_all defines them, at most limit
// times (no limit when 0). The subject is checked once, on the first call.
template <typename F>
void for_each_match(RegexCode& rc, std::string_view subject, std::size_t limit, F&& f) {
    std::uint32_t base = 0;
    const pcre2_code* code = rc.get(RegexCode::SEARCH, base);
    MatchData md = match_data_for(code);
    std::size_t offset = 0;
    std::uint32_t options = base;
    for (std::size_t found = 0; limit == 0 || found < limit; ++found) {
        if (!run(rc, code, subject, offset, options, md.get())) break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        f(ov);
        // After an empty match the next one may begin at the same place only
        // if it is not empty; PCRE2 then moves on by whole characters.
        options = base | PCRE2_NO_UTF_CHECK | (ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART : 0);
        offset = ov[1];
    }
}

}  // namespace

// ---------------------------------------------------------------- Match

Match::Match(std::string_view subject, const std::size_t* offsets, std::size_t groups,
             std::shared_ptr<const detail::RegexCode> code)
    : _subject(subject), _offsets(offsets, offsets + 2 * groups), _code(std::move(code)) {
    // PCRE2_UNSET is ~0, the same as npos; keep it explicit.
    for (auto& o : _offsets) {
        if (o == PCRE2_UNSET) o = npos;
    }
}

std::size_t Match::checked(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= size()) {
        throw ValueError("The regular expression has no group " + std::to_string(i) + ".");
    }
    return static_cast<std::size_t>(i);
}

int Match::index_of(std::string_view name) const {
    for (const auto& [n, index] : _code->names) {
        if (n == name) return index;
    }
    return -1;
}

std::string_view Match::group(int i) const {
    const std::size_t k = checked(i);
    if (_offsets[2 * k] == npos) return {};
    return _subject.substr(_offsets[2 * k], _offsets[2 * k + 1] - _offsets[2 * k]);
}

std::string_view Match::group(std::string_view name) const {
    const int i = index_of(name);
    if (i < 0) {
        throw ValueError("The regular expression has no group named \"" + std::string(name) + "\".");
    }
    return group(i);
}

bool Match::has(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < size() && _offsets[2 * static_cast<std::size_t>(i)] != npos;
}

bool Match::has(std::string_view name) const {
    return has(index_of(name));
}

std::size_t Match::start(int i) const {
    return _offsets[2 * checked(i)];
}

std::size_t Match::end(int i) const {
    return _offsets[2 * checked(i) + 1];
}

// ---------------------------------------------------------------- Regex

Regex::Regex(std::string_view pattern, Flags flags) : _code(std::make_shared<detail::RegexCode>()) {
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
    if (flags & IGNORECASE) options |= PCRE2_CASELESS;
    if (flags & MULTILINE) options |= PCRE2_MULTILINE;
    if (flags & DOTALL) options |= PCRE2_DOTALL;
    if (flags & VERBOSE) options |= PCRE2_EXTENDED;
    _code->pattern = std::string(pattern);
    _code->options = options;
    _code->compile_search();

    std::uint32_t none = 0;
    const pcre2_code* code = _code->get(detail::RegexCode::SEARCH, none);
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    _code->groups = captures + 1;
    std::uint32_t name_count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &name_count);
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    for (std::uint32_t k = 0; k < name_count; ++k) {
        // Each entry: the group number in two bytes, most significant first, then the name and a NUL.
        PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entry_size;
        const int index = (entry[0] << 8) | entry[1];
        _code->names.emplace_back(reinterpret_cast<const char*>(entry + 2), index);
    }
}

std::optional<Match> Regex::match(std::string_view subject, std::size_t pos) const {
    if (pos > subject.size()) return std::nullopt;
    std::uint32_t options = 0;
    const pcre2_code* code = _code->get(detail::RegexCode::ANCHORED, options);
    MatchData md = match_data_for(code);
    if (!run(*_code, code, subject, pos, options, md.get())) return std::nullopt;
    return Match(subject, pcre2_get_ovector_pointer(md.get()), _code->groups, _code);
}

std::optional<Match> Regex::fullmatch(std::string_view subject) const {
    std::uint32_t options = 0;
    const pcre2_code* code = _code->get(detail::RegexCode::FULL, options);
    MatchData md = match_data_for(code);
    if (!run(*_code, code, subject, 0, options, md.get())) return std::nullopt;
    return Match(subject, pcre2_get_ovector_pointer(md.get()), _code->groups, _code);
}

std::optional<Match> Regex::search(std::string_view subject, std::size_t pos) const {
    if (pos > subject.size()) return std::nullopt;
    std::uint32_t options = 0;
    const pcre2_code* code = _code->get(detail::RegexCode::SEARCH, options);
    MatchData md = match_data_for(code);
    if (!run(*_code, code, subject, pos, options, md.get())) return std::nullopt;
    return Match(subject, pcre2_get_ovector_pointer(md.get()), _code->groups, _code);
}

bool Regex::matches(std::string_view subject) const {
    std::uint32_t options = 0;
    const pcre2_code* code = _code->get(detail::RegexCode::SEARCH, options);
    // Only whether it matches is wanted: one pair of offsets suffices.
    if (pcre2_match_data* shared = thread_match_data()) return run(*_code, code, subject, 0, options, shared);
    MatchData md(pcre2_match_data_create(1, nullptr));
    if (!md) throw Error("There is not enough memory to match the regular expression.");
    return run(*_code, code, subject, 0, options, md.get());
}

std::vector<Match> Regex::find_all(std::string_view subject) const {
    std::vector<Match> out;
    for_each_match(*_code, subject, 0, [&](const PCRE2_SIZE* ov) {
        out.push_back(Match(subject, ov, _code->groups, _code));
    });
    return out;
}

std::string Regex::replace(std::string_view subject, std::string_view replacement, std::size_t count) const {
    std::string out;
    std::size_t last = 0;
    for_each_match(*_code, subject, count, [&](const PCRE2_SIZE* ov) {
        out.append(subject.substr(last, ov[0] - last));
        out.append(replacement);
        last = ov[1];
    });
    out.append(subject.substr(last));
    return out;
}

std::string Regex::replace(std::string_view subject, const std::function<std::string(const Match&)>& replacement,
                           std::size_t count) const {
    std::string out;
    std::size_t last = 0;
    for_each_match(*_code, subject, count, [&](const PCRE2_SIZE* ov) {
        out.append(subject.substr(last, ov[0] - last));
        out.append(replacement(Match(subject, ov, _code->groups, _code)));
        last = ov[1];
    });
    out.append(subject.substr(last));
    return out;
}

std::vector<std::string> Regex::split(std::string_view subject, std::size_t maxsplit) const {
    std::vector<std::string> out;
    std::size_t last = 0;
    const std::size_t groups = _code->groups;
    for_each_match(*_code, subject, maxsplit, [&](const PCRE2_SIZE* ov) {
        out.emplace_back(subject.substr(last, ov[0] - last));
        for (std::size_t g = 1; g < groups; ++g) {
            if (ov[2 * g] == PCRE2_UNSET) {
                out.emplace_back();
            } else {
                out.emplace_back(subject.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
            }
        }
        last = ov[1];
    });
    out.emplace_back(subject.substr(last));
    return out;
}

std::string regex_escape(std::string_view literal) {
    std::string escaped;
    for (const char c : literal) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace quill
