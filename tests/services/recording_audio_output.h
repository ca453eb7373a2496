/*
 * Keeps one log, one set of gains and one stream counter for a whole test, guarded by a single
 * mutex. The opener creates an output, the output creates numbered streams, and each of them holds
 * shared ownership of the recording and writes its calls there. Streams work out whether they are
 * playing from the clock, with no thread or timer. Tests may read the log or wait on it from one
 * thread while the code under test makes calls from another.
 */
#pragma once
// A stand-in for the audio output that plays nothing: every sound "plays"
// for a fixed length of wall-clock time, pauses keep their position, and every
// call is written to a log that tests read.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "util/errors.h"

namespace quill::testing_support {

// Must be owned by a shared pointer before opener is called, because shared_from_this throws
// std::bad_weak_ptr otherwise.
class RecordingAudio : public std::enable_shared_from_this<RecordingAudio> {
public:
    using Clock = std::chrono::steady_clock;

    explicit RecordingAudio(std::chrono::milliseconds sound_length = std::chrono::milliseconds(40))
        : _length(sound_length) {}

    // The opener to hand to the sound manager.
    platform::AudioOutputOpener opener() {
        // The function holds its own share, so the recording lives as long as the opener or
        // anything opened through it.
        return [self = shared_from_this()]() -> std::shared_ptr<platform::AudioOutput> {
            std::lock_guard lock(self->_mutex);
            // Thrown before the log entry, so a failed opening leaves no "output open". The
            // message is not cleared afterwards.
            if (self->_device_failure) throw IoError(*self->_device_failure);
            self->_log.push_back("output open");
            return std::make_shared<Output>(self);
        };
    }

    // The next device opening fails with this message.
    void fail_device(const std::string& message) {
        std::lock_guard lock(_mutex);
        _device_failure = message;
    }
    // Every stream opened after `count` successful ones fails to load.
    void fail_streams_after(int count) {
        std::lock_guard lock(_mutex);
        // With 2, streams 1 and 2 open and the next attempt throws; with 0 the first already
        // fails.
        _fail_after = count;
    }

    std::vector<std::string> log() const {
        std::lock_guard lock(_mutex);
        return _log;
    }
    // Compares whole entries, so "play #1" does not count "play #10". count_prefix would count
    // both.
    long count(const std::string& entry) const {
        std::lock_guard lock(_mutex);
        return std::count(_log.begin(), _log.end(), entry);
    }
    long count_prefix(const std::string& prefix) const {
        std::lock_guard lock(_mutex);
        return std::count_if(_log.begin(), _log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    // Waits until the log holds `n` entries that begin with `prefix`.
    bool wait_for_prefix(const std::string& prefix, long n, std::chrono::milliseconds limit) {
        // The wait releases the mutex while it sleeps, so other threads can record. Entries
        // already in the log count too, and the result is false if the limit passes first.
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] {
            return std::count_if(_log.begin(), _log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }) >= n;
        });
    }
    // The gain last set on stream `id` (streams are numbered from 1 in the
    // order they were opened).
    std::optional<double> gain(int id) const {
        std::lock_guard lock(_mutex);
        auto found = _gains.find(id);
        // Tells a stream whose volume was never set from one set to 0.
        if (found == _gains.end()) return std::nullopt;
        return found->second;
    }
    int streams_opened() const {
        std::lock_guard lock(_mutex);
        return _opened;
    }
    std::chrono::milliseconds sound_length() const { return _length; }

private:
    class Stream final : public platform::AudioStream {
    public:
        Stream(std::shared_ptr<RecordingAudio> audio, int id) : _audio(std::move(audio)), _id(id) {}
        void play() override {
            auto lock = _audio->locked();
            if (_freed) throw StateError("The sound has already been released.");
            if (_paused) {
                // Moves the start back by the time already played. With the default 40 ms, a sound
                // paused after 15 ms has 25 ms left.
                _started = Clock::now() - _played_before_pause;
                _paused = false;
            } else if (!_started || _stopped) {
                // With no pause to resume, a first play or one after a stop counts from the
                // beginning. A sound still playing keeps its start time, so playing it again does
                // not lengthen it.
                _started = Clock::now();
                _stopped = false;
            }
            _audio->record("play #" + std::to_string(_id));
        }
        void pause() override {
            auto lock = _audio->locked();
            // Only a sounding stream saves its position, so a second pause cannot overwrite it.
            // The call is logged either way.
            if (playing()) {
                _played_before_pause = Clock::now() - *_started;
                _paused = true;
            }
            _audio->record("pause #" + std::to_string(_id));
        }
        void stop() override {
            auto lock = _audio->locked();
            _stopped = true;
            _audio->record("stop #" + std::to_string(_id));
        }
        bool is_playing() override {
            auto lock = _audio->locked();
            return playing();
        }
        void set_volume(double gain) override {
            auto lock = _audio->locked();
            // Volume changes go to the map, not to the log, and the last gain can still be read
            // after the stream is freed.
            _audio->_gains[_id] = gain;
        }
        void free() override {
            auto lock = _audio->locked();
            // Releasing twice is allowed and logged once, so a count of "free" entries counts
            // released streams.
            if (_freed) return;
            _freed = true;
            _audio->record("free #" + std::to_string(_id));
        }

    private:
        // Call with the mutex held; it takes no lock itself because the mutex is not recursive and
        // pause and is_playing already hold it. _started is tested before it is dereferenced. A
        // sound has ended once exactly its full length has passed.
        bool playing() const {
            return _started && !_paused && !_stopped && !_freed && Clock::now() - *_started < _audio->_length;
        }
        std::shared_ptr<RecordingAudio> _audio;
        int _id;
        // Empty until the first play.
        std::optional<Clock::time_point> _started;
        Clock::duration _played_before_pause{};
        bool _paused = false;
        bool _stopped = false;
        bool _freed = false;
    };

    class Output final : public platform::AudioOutput {
    public:
        explicit Output(std::shared_ptr<RecordingAudio> audio) : _audio(std::move(audio)) {}
        std::unique_ptr<platform::AudioStream> open_stream(const std::filesystem::path& path) override {
            auto lock = _audio->locked();
            if (_freed) throw StateError("The audio output has already been closed.");
            // Only successful openings raise _opened, so once the limit is reached later attempts
            // fail as well. The attempt is logged before the throw.
            if (_audio->_fail_after >= 0 && _audio->_opened >= _audio->_fail_after) {
                _audio->record("open failed " + path.filename().string());
                throw IoError("The sound file " + path.filename().string() + " could not be loaded (test).");
            }
            // Incremented before use, so the first stream is number 1.
            const int id = ++_audio->_opened;
            _audio->record("open " + path.filename().string() + " #" + std::to_string(id));
            return std::make_unique<Stream>(_audio, id);
        }
        void free() override {
            auto lock = _audio->locked();
            if (_freed) return;
            _freed = true;
            _audio->record("output free");
        }

    private:
        std::shared_ptr<RecordingAudio> _audio;
        bool _freed = false;
    };

    // Hands the held lock to the caller, who must keep it in a named variable. A discarded result
    // would unlock at once.
    std::unique_lock<std::mutex> locked() const { return std::unique_lock(_mutex); }
    // With _mutex held.
    void record(std::string entry) {
        _log.push_back(std::move(entry));
        // Wakes waiters on every entry; each checks its own prefix and goes back to sleep if its
        // count is not reached.
        _changed.notify_all();
    }

    // Never changes after construction, so sound_length reads it without the mutex.
    const std::chrono::milliseconds _length;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _log;
    std::map<int, double> _gains;
    std::optional<std::string> _device_failure;
    // Negative means that no stream fails on purpose.
    int _fail_after = -1;
    int _opened = 0;
};

}  // namespace quill::testing_support
