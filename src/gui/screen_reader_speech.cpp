#include "gui/screen_reader_speech.h"

#include <utility>

#include "gui/focus_utils.h"
#include "util/text.h"

namespace quill::gui {
namespace {

// A reply's lines come within a few milliseconds of each other.
constexpr int GATHER_MS = 120;
// Asked of the desktop at most this often: a reply of many lines is spoken
// line by line, and a screen reader started or stopped meanwhile is still
// noticed soon.
constexpr auto ASK_EVERY = std::chrono::seconds(1);

}  // namespace

ScreenReaderSpeech::ScreenReaderSpeech(wxWindow* parent)
    : _parent(parent), _notice(parent), _generation(std::make_shared<int>(0)) {}

ScreenReaderSpeech::~ScreenReaderSpeech() = default;

bool ScreenReaderSpeech::_running() {
    const auto now = std::chrono::steady_clock::now();
    if (!_asked || now - *_asked >= ASK_EVERY) {
        _screen_reader = platform::screen_reader_running();
        _asked = now;
    }
    return _screen_reader;
}

bool ScreenReaderSpeech::speak(const std::string& text, bool interrupt) {
    if (!_running()) return false;
    if (interrupt) _waiting.clear();
    if (!text.empty()) _waiting.push_back(text);
    // Each text puts the telling off again; an earlier call finds it is not
    // the latest and does nothing.
    const int generation = ++*_generation;
    std::weak_ptr<int> current = _generation;
    call_later(_parent, GATHER_MS, [this, current, generation] {
        const std::shared_ptr<int> latest = current.lock();
        if (latest && *latest == generation) _tell();
    });
    return true;
}

void ScreenReaderSpeech::_tell() {
    const std::vector<std::string> texts = std::exchange(_waiting, {});
    if (!texts.empty()) _notice.show(text::join(texts, "\n"));
}

}  // namespace quill::gui
