// The automatic transcript of the running game.
#include "main/game_session.h"

#include <cstdio>
#include <ctime>
#include <system_error>

#include "main/catalog_opening.h"
#include "platform/files.h"
#include "services/settings.h"
#include "services/speech.h"
#include "util/errors.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// Enough for every game a person could open in one second.
constexpr int MOST_TRANSCRIPTS_IN_ONE_SECOND = 1000;

// "2025-03-07 21-05-09" in local time: the automatic transcript's name.
std::string transcript_stamp(time::Clock::time_point when) {
    std::time_t seconds = time::Clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace

void GameSession::_prepare_automatic_transcript(const fs::path& path) {
    _automatic_transcript_path.reset();
    // A new game writes its file whole first, also over one of the same name.
    _automatic_transcript_file.reset();
    _automatic_transcript_failing = false;
    // Read once per launch: a change of the setting waits for the next game.
    if (!_services.settings.automatic_transcripts) return;
    const fs::path folder = _services.save_directory / "transcripts";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
    // Made here, where nothing stood before: another game opened in the
    // same second (by another player on this save folder, too) has a file of
    // its own, " (2)" and on after the time.
    const std::string stem = safe_filename(story_name(path)) + " " + transcript_stamp(_services.now());
    for (int copy = 1;; ++copy) {
        const fs::path candidate = folder / (stem + (copy == 1 ? "" : " (" + std::to_string(copy) + ")") + ".txt");
        try {
            platform::NewFile made(candidate);
            made.close();
            _automatic_transcript_path = candidate;
            return;
        } catch (const AlreadyExistsError&) {
            if (copy >= MOST_TRANSCRIPTS_IN_ONE_SECOND)
                throw IoError("No new automatic transcript could be made in " + folder.string() +
                              ": every name for this second is taken.");
        }
    }
}

void GameSession::_flush_automatic_transcript() {
    if (!_automatic_transcript_path || !game_path) return;
    const fs::path target = *_automatic_transcript_path;
    if (!_automatic_transcript_file || _automatic_transcript_file->path() != target)
        _automatic_transcript_file.emplace(target);
    // A failure keeps the file for the next write, which writes it whole
    // once writing works again. The user hears of it once, not at every
    // passage while the fault lasts.
    std::string reason;
    try {
        _automatic_transcript_file->write(session, story_heading(*game_path), _services.now());
        _automatic_transcript_failing = false;
        return;
    } catch (const IoError& e) {
        reason = e.what();
    } catch (const fs::filesystem_error& e) {
        reason = e.what();
    }
    if (_automatic_transcript_failing) return;
    _automatic_transcript_failing = true;
    _record_error("Automatic transcript could not be written to " + target.string() + ": " + reason);
    // The reason may name the file itself: it is said once.
    const std::string where = reason.find(target.string()) == std::string::npos ? " to " + target.string() : "";
    _notice("The automatic transcript could not be written" + where + ". " + reason +
            " The game goes on. The whole transcript is written again as soon as the file can be written.");
}

void GameSession::_notice(const std::string& text) {
    if (GameScreenView* view = _view()) view->append_output("[" + text + "]\n");
    _services.speech.speak(text);
}

}  // namespace quill
