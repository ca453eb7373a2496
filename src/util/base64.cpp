/*
 * Turns bytes into padded text, three bytes to four characters, and back. Both directions rest on
 * one alphabet: the encoder indexes it, and the decoder reads an inverse table worked out from it
 * at compile time. Decoding checks length and padding first, then refuses a foreign character when
 * it reaches one.
 */
#include "util/base64.h"

#include <array>
#include <cstdint>

#include "util/errors.h"

namespace quill {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Entries outside the alphabet stay -1. "=" is one of them, so padding in the middle of a text is
// refused like any foreign character.
constexpr std::array<std::int8_t, 256> make_values() {
    std::array<std::int8_t, 256> values{};
    for (auto& v : values) v = -1;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr std::array<std::int8_t, 256> VALUES = make_values();

}  // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += ALPHABET[n >> 18 & 63];
        out += ALPHABET[n >> 12 & 63];
        out += ALPHABET[n >> 6 & 63];
        out += ALPHABET[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The lone byte's last two bits are filled up with four zero bits: 0xFF gives 63 and 48,
        // so "_w==".
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        out += ALPHABET[n >> 18 & 63];
        out += ALPHABET[n >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += ALPHABET[n >> 18 & 63];
        out += ALPHABET[n >> 12 & 63];
        out += ALPHABET[n >> 6 & 63];
        out += '=';
    }
    return out;
}

std::string base64url_decode(std::string_view text) {
    if (text.size() % 4 != 0) throw ValueError("The text is not base64url: its length is not a multiple of four.");
    std::size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) throw ValueError("The text is not base64url: it ends with too many \"=\" characters.");
    const std::string_view data = text.substr(0, text.size() - padding);

    std::string out;
    out.reserve(data.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : data) {
        const std::int8_t v = VALUES[static_cast<unsigned char>(c)];
        if (v < 0) throw ValueError("The text is not base64url: it holds a character outside the alphabet.");
        // Bits already written out stay above the low `held` bits and finally fall off the top,
        // which unsigned shifting allows.
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        held += 6;
        // For "_w" `held` goes 6, then 12; bits is 4080, and 4080 >> 4 gives 0xFF, with four
        // filler bits left unused.
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>(bits >> held & 0xFF);
        }
    }
    return out;
}

}  // namespace quill
