#include "gui/announcer.h"

#include <utility>

#include <wx/window.h>

namespace quill::gui {
namespace {

AnnouncementSpeech& installed_speech() {
    static AnnouncementSpeech speech;
    return speech;
}

}  // namespace

SpokenAnnouncements::SpokenAnnouncements(AnnouncementSpeech speak)
    : _previous(std::exchange(installed_speech(), std::move(speak))) {}

SpokenAnnouncements::~SpokenAnnouncements() { installed_speech() = std::move(_previous); }

Announcer::Announcer(wxWindow* parent) : _notice(parent) {}

void Announcer::announce(const std::string& text) {
    if (text.empty()) return;
    // Asked each time: a screen reader may be started or stopped at any time.
    if (platform::screen_reader_running())
        _notice.show(text);
    else if (const AnnouncementSpeech& speak = installed_speech())
        speak(text);
}

}  // namespace quill::gui
