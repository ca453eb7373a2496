#pragma once
// Regular expressions: PCRE2 in UTF and UCP mode, so \w, \d, \s, \b and
// case-insensitive matching know Unicode. Patterns use the usual syntax: lazy
// quantifiers, named groups (?P<name>...) and (?P=name), lookbehind, \1.
// A dot and $ treat only \n as a line end. \C is refused (it would split
// characters). Where PCRE2 differs from that syntax, PCRE2 holds: \Z also
// matches before a final \n (\z is the very end), and \s omits U+001C..U+001F,
// which text::is_space counts. Offsets are byte offsets into the UTF-8 subject.
//
// Subjects must be valid UTF-8: a matching call on one that is not throws
// ValueError naming the byte (text::sanitize_utf8 makes any text acceptable).
// A Regex is immutable once built and may be used from several threads at once.
//
// A Match refers to the subject's bytes without copying them: the subject must
// outlive every Match taken from it (do not search a temporary and keep the Match).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

namespace detail {
struct RegexCode;
}

// One match of a Regex: the whole match is group 0, capture groups follow.
class Match {
public:
    // Number of groups, counting group 0.
    std::size_t size() const { return _offsets.size() / 2; }
    // Text of group i, empty when it did not take part; throws ValueError when there is no group i.
    std::string_view group(int i = 0) const;
    // Text of the named group, empty when it did not take part; throws ValueError when there is no such group.
    std::string_view group(std::string_view name) const;
    // True when group i took part in the match (false also when there is no group i).
    bool has(int i) const;
    // True when the named group took part in the match (false also when there is no such group).
    bool has(std::string_view name) const;
    // Byte offset where group i begins, npos when it did not take part; throws ValueError when there is no group i.
    std::size_t start(int i = 0) const;
    // Byte offset just past group i, npos when it did not take part; throws ValueError when there is no group i.
    std::size_t end(int i = 0) const;

    // "Did not take part" for start and end.
    static constexpr std::size_t npos = std::string_view::npos;

private:
    friend class Regex;
    Match(std::string_view subject, const std::size_t* offsets, std::size_t groups,
          std::shared_ptr<const detail::RegexCode> code);
    std::size_t checked(int i) const;
    int index_of(std::string_view name) const;

    std::string_view _subject;
    std::vector<std::size_t> _offsets;  // begin, end per group; npos when unset
    std::shared_ptr<const detail::RegexCode> _code;
};

// A compiled pattern. Copies share the compiled code and are cheap.
class Regex {
public:
    using Flags = unsigned;
    static constexpr Flags NONE = 0;
    static constexpr Flags IGNORECASE = 1u << 0;  // letters match either case (Unicode simple folding)
    static constexpr Flags MULTILINE = 1u << 1;   // ^ and $ match at every line as well
    static constexpr Flags DOTALL = 1u << 2;      // . matches \n as well
    static constexpr Flags VERBOSE = 1u << 3;     // white space and #-comments in the pattern are ignored

    // Compiles pattern with flags combined by |; throws ValueError naming the position of a fault.
    explicit Regex(std::string_view pattern, Flags flags = NONE);

    // A match that begins exactly at byte pos (nullopt when none does or pos is past the end).
    std::optional<Match> match(std::string_view subject, std::size_t pos = 0) const;
    // A match that covers the whole subject.
    std::optional<Match> fullmatch(std::string_view subject) const;
    // The first match that begins at byte pos or later (nullopt when none does or pos is past the end).
    std::optional<Match> search(std::string_view subject, std::size_t pos = 0) const;
    // True when the pattern matches anywhere in subject.
    bool matches(std::string_view subject) const;
    // Every non-overlapping match, left to right; an empty match is also found just after a non-empty one.
    std::vector<Match> find_all(std::string_view subject) const;
    // subject with the first count matches (all when count is 0) replaced by replacement, inserted as it stands.
    std::string replace(std::string_view subject, std::string_view replacement, std::size_t count = 0) const;
    // subject with the first count matches (all when count is 0) replaced by what replacement returns for each.
    std::string replace(std::string_view subject, const std::function<std::string(const Match&)>& replacement,
                        std::size_t count = 0) const;
    // subject cut at the first maxsplit matches (all when 0), each cut followed by the groups' texts ("" when unmatched).
    std::vector<std::string> split(std::string_view subject, std::size_t maxsplit = 0) const;

private:
    std::shared_ptr<detail::RegexCode> _code;
};

// literal with every ASCII character that is not a letter or digit escaped:
// PCRE2 reads an escaped one of those as itself, so the text can never act
// as pattern syntax and matches only literally.
std::string regex_escape(std::string_view literal);

}  // namespace quill
