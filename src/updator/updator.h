#pragma once
// The start-up update check. The program offers no update check yet: both
// operations are safe no-ops so start-up and closing can call them as usual.
#include <string>

namespace quill::updator {

// Starts the update check without blocking; `portable` is 1 or 0.
void run(const std::string& title, const std::string& version, int portable);

// Stops whatever the update check left running. Safe without a check.
void shutdown();

}  // namespace quill::updator
