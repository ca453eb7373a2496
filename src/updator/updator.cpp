#include "updator/updator.h"

namespace quill::updator {

void run(const std::string&, const std::string&, int) {}

void shutdown() {}

}  // namespace quill::updator
