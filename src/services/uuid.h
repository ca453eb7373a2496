#pragma once
// Random identifiers.
#include <string>

namespace quill {

// A random version-4 UUID: 36 characters, lower-case hexadecimal in groups of
// 8, 4, 4, 4 and 12 joined by hyphens. Throws IoError when the system's
// random source fails.
std::string uuid4();

}  // namespace quill
