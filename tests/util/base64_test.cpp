/*
 * Pins both directions of the base64url conversion with fixed pairs, a round trip over the 256
 * byte values, and the exact refusal message for malformed text. Padding belongs to the format
 * here: the encoder writes it and the decoder insists on it.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/refusal.h"

namespace quill {
namespace {

using testing_support::refusal;

TEST(Base64url, EncodesAndDecodesTheStandardVectorsWithTheUrlAlphabet) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The RFC 4648 vectors, and bytes whose standard form uses "+" and "/".
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "-_8="},
        {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP_-Pj8="},
    };
    // The bytes FB FF show the alphabet: their bits split into 62, 63 and 60, which are "-", "_"
    // and "8".
    for (const Case& c : cases) {
        EXPECT_EQ(base64url_encode(c.bytes), c.text);
        EXPECT_EQ(base64url_decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64url, ReadsEveryByteValueBack) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    EXPECT_EQ(base64url_decode(base64url_encode(bytes)), bytes);
}

TEST(Base64url, RefusesTextThatIsNotPaddedBase64url) {
    const std::string length = "The text is not base64url: its length is not a multiple of four.";
    const std::string alphabet = "The text is not base64url: it holds a character outside the alphabet.";
    const std::string padding = "The text is not base64url: it ends with too many \"=\" characters.";
    struct Case {
        std::string text;
        std::string message;
    };
    // "Zm9vY" has five characters and fails on length. "Z=g=" has an "=" before a letter, so it
    // counts as a wrong character, while "Z===" has too many at the end.
    const std::vector<Case> cases = {
        {"Zg", length},          {"Zm9vY", length},      {"Zm9+", alphabet},  {"Zm9/", alphabet},
        {"Zm 9", alphabet},      {"Z=g=", alphabet},     {"Zg==Zg==", alphabet}, {"Z===", padding},
        {"====", padding},       {"\xC3\xA9\xC3\xA9", alphabet},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { base64url_decode(c.text); }), c.message) << c.text;
}

}  // namespace
}  // namespace quill
