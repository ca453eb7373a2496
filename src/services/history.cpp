#include "services/history.h"

namespace quill {

SessionHistory::SessionHistory() : turns{Turn{}} {}

}  // namespace quill
