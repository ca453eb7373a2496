/*
 * Draws 16 random bytes from libcrypto, fixes the version and variant bits, and writes them as
 * hyphenated hexadecimal.
 */
#include "services/uuid.h"

#include <array>

#include "services/libraries_on_first_use.h"
#include "util/errors.h"

namespace quill {

std::string uuid4() {
    std::array<unsigned char, 16> bytes{};
    if (libcrypto().rand_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw IoError("No random identifier could be made: the system's random source failed.");
    // The low four bits stay random: 0xA7 becomes 0x47, so the third group starts with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += HEX[bytes[i] >> 4];
        out += HEX[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace quill
