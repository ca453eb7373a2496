#pragma once
// Base64 with the URL-safe alphabet: "-" and "_" stand where the standard
// alphabet has "+" and "/", so the text can sit in a file name, an address or
// an Inform comment without escaping.
#include <string>
#include <string_view>

namespace quill {

// The bytes as base64url text, with "=" padding to a multiple of four.
std::string base64url_encode(std::string_view bytes);

// The bytes that padded base64url text stands for. Throws ValueError when the
// length is not a multiple of four, a character is outside the alphabet, or
// "=" appears anywhere but as one or two final characters. Bits left over in
// the last character are ignored, as other decoders do.
std::string base64url_decode(std::string_view text);

}  // namespace quill
