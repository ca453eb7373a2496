/*
 * Reads JSON text into ordered documents and writes them back through a temporary file. Parsing
 * checks the byte-order mark and UTF-8, then feeds the library's events to a builder that keeps a
 * stack of open containers. Bytes that are not UTF-8 travel through parser and writer as marks
 * that start with a NUL: reading turns surrogate escapes into marks and then into bytes, and
 * writing goes the opposite way. The marking and unmarking helpers must therefore agree on one
 * format.
 */
#include "util/json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <optional>
#include <utility>
#include <vector>

#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

std::string describe_errno(int err) { return std::generic_category().message(err); }

// Builds the document as the library's own reader does, with the members of
// each object added through an ObjectFiller, so that an object of many
// members costs linear time.
class OrderedBuilder {
public:
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using string_t = ordered_json::string_t;
    using binary_t = ordered_json::binary_t;

    ordered_json root;

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(number_integer_t value) { return put(value); }
    bool number_unsigned(number_unsigned_t value) { return put(value); }
    // The number's spelling is dropped and its value kept, so 1.50 is written back as 1.5.
    bool number_float(number_float_t value, const string_t&) { return put(value); }
    bool string(string_t& value) { return put(std::move(value)); }
    bool binary(binary_t& value) { return put(ordered_json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(ordered_json::object()); }
    bool start_array(std::size_t) { return open(ordered_json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Returning false makes sax_parse report failure, which parse_json turns into an empty result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool key(string_t& name) {
        // The member exists as null before its value arrives. The next event fills it through
        // `_member`; a nested container first stores its own address in its frame, so inner keys
        // may overwrite the pointer.
        _member = &_open.back().filler->member(std::move(name));
        return true;
    }

private:
    // `value` points into the parent container. It stays good because the parent gains no element
    // or member until this frame is closed.
    struct Frame {
        ordered_json* value;
        std::optional<ObjectFiller> filler;  // for an object
    };

    template <typename Value>
    ordered_json* place(Value&& value) {
        // With nothing open the value is the document itself, which may be a plain number or text.
        if (_open.empty()) {
            root = ordered_json(std::forward<Value>(value));
            return &root;
        }
        ordered_json& container = *_open.back().value;
        if (container.is_array()) {
            auto& items = container.get_ref<ordered_json::array_t&>();
            items.emplace_back(std::forward<Value>(value));
            return &items.back();
        }
        *_member = ordered_json(std::forward<Value>(value));
        return _member;
    }

    template <typename Value>
    bool put(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }

    bool open(ordered_json container) {
        // place() runs before the new frame is pushed, so it still sees the parent on top of the
        // stack. The filler comes afterwards because it needs the object at its final address.
        Frame& frame = _open.emplace_back(Frame{place(std::move(container)), std::nullopt});
        if (frame.value->is_object()) frame.filler.emplace(*frame.value);
        return true;
    }

    bool close() {
        _open.pop_back();
        return true;
    }

    std::vector<Frame> _open;
    ordered_json* _member = nullptr;
};

}  // namespace

ObjectFiller::ObjectFiller(ordered_json& object)
    // As the list it is: the object's own insertion and subscript look keys up.
    : _members(&static_cast<std::vector<ordered_json::object_t::value_type>&>(object.get_ref<ordered_json::object_t&>())) {}

// Looks the key up by walking or through the index, and appends a null member when it is new. The
// reference dies with the next call because appending may move the list.
ordered_json& ObjectFiller::member(std::string key) {
    auto& members = *_members;
    // Built once, when a call finds 16 members or more. It holds positions, not pointers, since
    // the list moves as it grows; emplace keeps the first place of a repeated key, as the walk
    // does.
    if (_index.empty() && members.size() >= INDEX_FROM) {
        for (std::size_t i = 0; i < members.size(); ++i) _index.emplace(members[i].first, i);
    }
    std::size_t at = members.size();
    if (_index.empty()) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == key) {
                at = i;
                break;
            }
        }
    } else if (auto known = _index.find(key); known != _index.end()) {
        at = known->second;
    } else {
        // Records the position that the append below is about to fill. The key is copied here
        // because it is moved only afterwards.
        _index.emplace(key, at);
    }
    if (at == members.size()) members.emplace_back(std::move(key), nullptr);
    return members[at].second;
}

namespace {

template <class Json>
std::string text_of(const Json& value) {
    // Taken directly, since dump would add quotes and escapes.
    if (value.is_string()) return value.template get<std::string>();
    if (value.is_null()) return "";
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string json_text(const ordered_json& value) { return text_of(value); }
std::string json_text(const nlohmann::json& value) { return text_of(value); }

bool is_given(const ordered_json& value) {
    switch (value.type()) {
        case ordered_json::value_t::boolean: return value.get<bool>();
        case ordered_json::value_t::number_integer: return value.get<std::int64_t>() != 0;
        case ordered_json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
        // Negative zero counts as zero here, while NaN counts as given.
        case ordered_json::value_t::number_float: return value.get<double>() != 0.0;
        case ordered_json::value_t::string: return !value.get_ref<const std::string&>().empty();
        case ordered_json::value_t::array:
        case ordered_json::value_t::object: return !value.empty();
        default: return false;
    }
}

namespace {

// A kept byte crosses the parser and the writer as a NUL, "x" and the
// byte's two hex digits, and a NUL of the text itself as a NUL and "n":
// a NUL cannot stand in JSON text unescaped, so every NUL inside a text is
// one of these.
constexpr char KEPT_BYTE = 'x';
constexpr char OWN_NUL = 'n';

std::string marked_byte(unsigned char byte) {
    static constexpr char HEX[] = "0123456789abcdef";
    // Built from single characters because a literal would end at its leading NUL. Byte 0xE9
    // becomes NUL, "x", "e", "9".
    return std::string{'\0', KEPT_BYTE, HEX[byte >> 4], HEX[byte & 0xF]};
}

std::string marked_text(const std::string& text) {
    // The text's own NULs first: the marks of kept bytes hold NULs too.
    std::string own = text;
    // In the other order the NUL in the mark of 0xFF would gain an "n", and the byte would be read
    // back as a NUL followed by "xff".
    if (own.find('\0') != std::string::npos) own = text::replace_all(own, std::string(1, '\0'), std::string{'\0', OWN_NUL});
    return text::map_invalid_utf8_bytes(own, &marked_byte);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses the marks: NUL, "x", "e", "9" gives 14 * 16 + 9 = 0xE9, and NUL, "n" gives one NUL. A
// NUL at the very end, or one with no known mark, stays as it is.
std::string unmarked_text(const std::string& text) {
    if (text.find('\0') == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\0' || i + 1 >= text.size()) {
            out.push_back(text[i]);
        } else if (text[i + 1] == KEPT_BYTE && i + 3 < text.size()) {
            out.push_back(static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3])));
            i += 3;
        } else {
            out.push_back('\0');
            if (text[i + 1] == OWN_NUL) ++i;
        }
    }
    return out;
}

// Every text and key of the document passed through `change`.
template <typename Change>
ordered_json with_texts(const ordered_json& value, Change change) {
    if (value.is_string()) return change(value.get_ref<const std::string&>());
    if (value.is_array()) {
        ordered_json out = ordered_json::array();
        for (const ordered_json& item : value) out.push_back(with_texts(item, change));
        return out;
    }
    if (value.is_object()) {
        ordered_json out = ordered_json::object();
        // Two keys may become equal once changed, such as "é" and the escapes of its two bytes.
        // The later value then replaces the earlier one in the first place.
        for (const auto& [key, item] : value.items()) out[change(key)] = with_texts(item, change);
        return out;
    }
    return value;
}

// The escapes of lone surrogates U+DC80 to U+DCFF (not the second half of a
// pair) as the escaped NUL and marks that unmarked_text reads as bytes; the
// escaped NULs of the text itself marked as its own.
std::string marked_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t after_high = std::string_view::npos;
    auto code_at = [&](std::size_t at) {
        int code = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            const int digit = hex_value(text[k]);
            if (digit < 0) return -1;
            code = code * 16 + digit;
        }
        return code;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out.push_back(text[i++]);
            continue;
        }
        if (text[i + 1] != 'u' || i + 6 > text.size() || code_at(i) < 0) {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        const int code = code_at(i);
        if (code >= 0xDC80 && code <= 0xDCFF && i != after_high) {
            out += "\\u0000";
            out.push_back(KEPT_BYTE);
            out.append(text, i + 4, 2);
        } else if (code == 0) {
            out += "\\u0000";
            out.push_back(OWN_NUL);
        } else {
            out.append(text, i, 6);
        }
        // Remembers a position, not a flag, so only an escape directly behind the high surrogate
        // counts as its second half.
        after_high = code >= 0xD800 && code <= 0xDBFF ? i + 6 : std::string_view::npos;
        i += 6;
    }
    return out;
}

}  // namespace

std::optional<ordered_json> parse_json(std::string_view text, JsonReadOptions options) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        if (options.reject_byte_order_mark) return std::nullopt;
        text.remove_prefix(3);
    }
    if (!text::is_valid_utf8(text)) return std::nullopt;
    std::string marked;
    if (options.raw_bytes) {
        marked = marked_escapes(text);
        // The view now points into `marked`, which is declared outside this block so that it
        // outlives the parse.
        text = marked;
    }
    OrderedBuilder builder;
    try {
        if (!ordered_json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // Unmarking waits until the document is built, because the restored bytes need not be UTF-8
    // and the parser would refuse them.
    if (options.raw_bytes) return with_texts(builder.root, &unmarked_text);
    // A member of a local object is not moved by a plain return; without the move the whole
    // document would be copied.
    return std::move(builder.root);
}

std::optional<ordered_json> read_json(const fs::path& path, JsonReadOptions options) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    return parse_json(*bytes, options);
}

std::string dump_json(const ordered_json& value, int indent, bool ensure_ascii) {
    // With the replace handler, bytes that are not UTF-8 come out as U+FFFD; the library's default
    // would throw.
    return value.dump(indent, ' ', ensure_ascii, nlohmann::json::error_handler_t::replace);
}

std::string dump_json_keeping_bytes(const ordered_json& value, int indent) {
    const std::string dumped = dump_json(with_texts(value, &marked_text), indent);
    // Every escaped NUL is followed by its mark (the writer escapes a NUL as
    // "\u0000").
    std::string out;
    out.reserve(dumped.size());
    constexpr std::string_view NUL_ESCAPE = "\\u0000";
    std::size_t from = 0;
    for (std::size_t at; (at = dumped.find(NUL_ESCAPE, from)) != std::string::npos;) {
        // A backslash written for itself ends an even run of backslashes.
        std::size_t run = 0;
        while (at > run && dumped[at - run - 1] == '\\') ++run;
        out.append(dumped, from, at - from);
        const std::size_t mark = at + NUL_ESCAPE.size();
        // A text holding a backslash and "u0000" is dumped with two backslashes. The search hits
        // the second, the run before it is 1, and the odd count leaves the text untouched.
        if (run % 2 == 0 && mark < dumped.size() && dumped[mark] == KEPT_BYTE && mark + 2 < dumped.size()) {
            out += "\\udc";
            out.append(dumped, mark + 1, 2);
            from = mark + 3;
        } else if (run % 2 == 0 && mark < dumped.size() && dumped[mark] == OWN_NUL) {
            out += NUL_ESCAPE;
            from = mark + 1;
        } else {
            out += NUL_ESCAPE;
            from = mark;
        }
    }
    out.append(dumped, from, std::string::npos);
    return out;
}

void write_file_atomic(const fs::path& path, std::string_view bytes, std::string_view temp_suffix) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) throw IoError("The folder " + path.parent_path().string() + " could not be created: " + ec.message() + ".");
    }
    fs::path temp = path;
    // Appends to the name itself: "a.json" becomes "a.json.tmp" in the same folder, so the rename
    // stays within one directory. The suffix must not be empty, or opening would truncate the
    // target.
    temp += std::string(temp_suffix);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw IoError("The file " + path.string() + " could not be written: " + describe_errno(errno) + ".");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = ok ? 0 : errno;
    // Buffered bytes may reach the disk only now, so a full disk can show up here after fwrite
    // succeeded. `ok` keeps the first error's code from being overwritten.
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // fclose stands first in the condition so that the file is closed even after an earlier
    // failure.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fs::remove(temp, ec);
        throw IoError("The file " + path.string() + " could not be written: " + describe_errno(err) + ".");
    }
    // Until this succeeds the target keeps its old content; a failure above or here removes only
    // the temporary file.
    fs::rename(temp, path, ec);
    if (ec) {
        // A separate code, because removing the file would overwrite the reason the rename failed,
        // which the message still needs.
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw IoError("The file " + path.string() + " could not be replaced: " + ec.message() + ".");
    }
}

void write_json(const fs::path& path, const ordered_json& value, bool final_newline, std::string_view temp_suffix) {
    std::string text = dump_json(value);
    if (final_newline) text += '\n';
    write_file_atomic(path, text, temp_suffix);
}

}  // namespace quill
