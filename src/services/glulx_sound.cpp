/*
 * Operations arrive as a JSON array, are dispatched by name and change a table of channel records.
 * A play opens a stream on a sound extracted from the Blorb and starts a detached monitor thread,
 * which repeats the sound or sends its end notice. A token ties the monitor to its play: replacing
 * or ending the play changes the token or removes the record, and the old monitor leaves silently.
 * One lock guards table and streams, while a separate gate counts callbacks under way. Closing
 * sets a flag, wakes sleepers, clears the channels, then waits at the gate.
 */
#include "services/glulx_sound.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "crash_reporter/crash_reporter.h"
#include "platform/threads.h"
#include "services/blorb.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

// 32768 gives 0.5, 65536 gives 1.0 and 262144 reaches the upper limit of 4.0. Negative volumes
// become silence. The channel keeps the raw number, so the clamp affects the stream alone.
double sound_gain(long long volume) {
    return std::clamp(static_cast<double>(volume) / 65536.0, 0.0, platform::MAX_AUDIO_GAIN);
}

namespace {

const char* const BLORB_SUFFIXES[] = {".blb", ".blorb", ".gblorb", ".glb", ".zblorb"};

// The suffix is casefolded before the comparison, so "STORY.GBLORB" matches too. The file's
// content is not looked at here; opening it in the constructor decides whether it really is a
// Blorb.
bool has_blorb_suffix(const fs::path& path) {
    const std::string suffix = text::casefold(path.extension().string());
    return std::any_of(std::begin(BLORB_SUFFIXES), std::end(BLORB_SUFFIXES),
                       [&](const char* known) { return suffix == known; });
}

ValueError not_whole(const std::string& key) {
    return ValueError("The sound operation's \"" + key + "\" value is not a whole number.");
}

// Operation values are read as whole numbers, as the interpreters' JSON may
// carry them as integers, booleans ("flag"), numbers with a fraction or
// digits in a string. Anything else makes the operation fail.
long long whole_number(const SoundOperation& operation, const std::string& key, long long fallback) {
    // The fallback stands in for a missing key alone. A key that is present with an unusable
    // value, null included, throws instead, so the operation is reported as failed rather than run
    // with a default.
    auto found = operation.find(key);
    if (found == operation.end()) return fallback;
    const SoundOperation& value = *found;
    using Type = SoundOperation::value_t;
    switch (value.type()) {
        case Type::boolean:
            return value.get<bool>() ? 1 : 0;
        case Type::number_integer:
            return value.get<long long>();
        case Type::number_unsigned: {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(LLONG_MAX)) throw not_whole(key);
            return static_cast<long long>(number);
        }
        // The fraction is cut off towards zero: 2.9 becomes 2 and -2.9 becomes -2. The limits lie
        // just inside the range of long long, because converting a double beyond that range is
        // undefined behaviour.
        case Type::number_float: {
            const double number = std::trunc(value.get<double>());
            if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18) throw not_whole(key);
            return static_cast<long long>(number);
        }
        case Type::string: {
            // Surrounding blanks and one sign are accepted, so " -12 " gives -12. The sign is
            // taken off by hand because from_chars does not accept a plus.
            const std::string digits = text::strip(value.get<std::string>());
            std::string_view rest = digits;
            const bool negative = !rest.empty() && rest.front() == '-';
            if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
            // A digit must follow the sign directly, which refuses a lone "-" and a doubled sign
            // such as "+-5".
            if (rest.empty() || rest.front() < '0' || rest.front() > '9') throw not_whole(key);
            unsigned long long magnitude = 0;
            auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
            // The whole text must be consumed, so "12x" and "1.5" fail. Holding the magnitude to
            // LLONG_MAX keeps the negation below from overflowing.
            if (error != std::errc() || stop != rest.data() + rest.size() ||
                magnitude > static_cast<unsigned long long>(LLONG_MAX)) {
                throw not_whole(key);
            }
            return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        }
        default:
            throw not_whole(key);
    }
}

// What a failed play or volume operation answers with: a value that cannot
// be read counts as 0, so an unreadable notify value sends nothing.
long long whole_number_or_zero(const SoundOperation& operation, const std::string& key) {
    try {
        return whole_number(operation, key, 0);
    } catch (const std::exception&) {
        return 0;
    }
}

// An "op" that is not a string is turned into its JSON text, so 5 becomes "5". Such a name, like
// an empty or unknown one, matches no branch in handle_operations and the operation is passed over
// without a report.
std::string operation_name(const SoundOperation& operation) {
    auto found = operation.find("op");
    if (found == operation.end()) return "";
    if (found->is_string()) return text::casefold(found->get<std::string>());
    return text::casefold(found->dump());
}

// The managers whose notices the current thread is sending, so that a close
// made from inside a notice does not wait for itself.
thread_local std::vector<const void*> t_sending;

}  // namespace

namespace detail {

class GlulxSoundState : public std::enable_shared_from_this<GlulxSoundState> {
public:
    // Only the Blorb is opened here. A failure to open it may call on_error before the constructor
    // has returned, so that callback must not depend on the finished manager.
    GlulxSoundState(SoundManagerOptions options, const platform::AudioOutputOpener& open_output,
                    std::chrono::milliseconds poll_interval)
        : _game_path(std::move(options.game_path)),
          _cache_directory(std::move(options.cache_directory)),
          _send_event(std::move(options.send_event)),
          _on_error(std::move(options.on_error)),
          _poll_interval(poll_interval),
          _open_output(open_output) {
        if (has_blorb_suffix(_game_path)) {
            try {
                _blorb.emplace(_game_path);
            } catch (const NotABlorbFile&) {
                // A bare story named like a Blorb holds no sounds to miss; if
                // it cannot be played, the interpreter says why.
            } catch (const std::exception& error) {
                call_on_error(std::string("The game's Blorb resources could not be opened: ") + error.what());
            }
        }
    }

    // May block while the audio device starts, since the first call opens it with _lock held.
    // Later calls return the stored result.
    bool available() {
        std::lock_guard lock(_lock);
        open_output_once();
        return _available;
    }
    std::string unavailable_reason() {
        std::lock_guard lock(_lock);
        open_output_once();
        return _unavailable_reason;
    }
    // Answers yes while nothing has been tried, so a caller can offer sound without opening the
    // device. The answer can turn to no after a first failed attempt.
    bool offers_sound() {
        std::lock_guard lock(_lock);
        return !_closed.load() && (!_open_tried || _available);
    }
    // Needs no lock, because _blorb is set in the constructor and not replaced afterwards.
    bool has_blorb() const { return _blorb.has_value(); }

    // Each operation has its own try block, so one that fails does not keep the rest of the array
    // from running. `generation` is not interpreted here; it is stored with a play and returned as
    // "gen" in the notices.
    void handle_operations(const SoundOperation& operations, long long generation) {
        if (!operations.is_array()) return;
        for (const SoundOperation& operation : operations) {
            if (!operation.is_object()) continue;
            const std::string name = operation_name(operation);
            try {
                if (name == "create") {
                    create(operation);
                } else if (name == "destroy") {
                    destroy(whole_number(operation, "channel", 0));
                } else if (name == "play") {
                    play(operation, generation);
                } else if (name == "stop") {
                    stop(whole_number(operation, "channel", 0));
                } else if (name == "pause") {
                    pause(whole_number(operation, "channel", 0));
                } else if (name == "unpause") {
                    unpause(whole_number(operation, "channel", 0));
                } else if (name == "volume") {
                    set_volume(operation, generation);
                } else if (name == "loadhint") {
                    load_hint(operation);
                }
            } catch (...) {
                report_failed_operation(name, operation, generation);
            }
        }
    }

    // The adapters' direct call: a failure is reported as a failed "volume"
    // operation would be, since an adapter thread has nowhere to take it.
    void set_volume_reported(const SoundOperation& operation, long long generation) {
        try {
            set_volume(operation, generation);
        } catch (...) {
            report_failed_operation("volume", operation, generation);
        }
    }

    // The new gain takes effect at once; `duration` only delays the notice. The volume is kept in
    // the record even when no stream exists, and the next play on that channel applies it.
    void set_volume(const SoundOperation& operation, long long generation) {
        const long long channel_id = whole_number(operation, "channel", 0);
        {
            std::lock_guard lock(_lock);
            SoundChannel& channel = channel_record(channel_id);
            channel.volume = whole_number(operation, "volume", 65536);
            apply_volume(channel);
        }
        // The lock has been released by now, so the callback is not entered with the lock taken
        // here.
        const long long notify = whole_number(operation, "notify", 0);
        const long long duration = std::max(0LL, whole_number(operation, "duration", 0));
        if (notify == 0) return;
        if (duration == 0) {
            notify_volume(notify, generation);
            return;
        }
        // The thread holds a shared pointer to the state, so a timer still asleep when the manager
        // object is destroyed wakes to valid memory.
        platform::start_thread("Glulx sound volume timer", [self = shared_from_this(), notify, generation, duration] {
            // Woken early by close, which makes the notice unwanted.
            if (self->sleep(std::chrono::milliseconds(duration))) self->notify_volume(notify, generation);
        }).detach();
    }

    // The order matters. The flag comes first, so threads that wake or reach the gate afterwards
    // see it. The channels go next under _lock, and that lock is released before the final wait,
    // because a callback being waited for may itself ask the manager for a channel.
    void close() {
        _closed.store(true);
        {
            // Taking and releasing the mutex closes a gap: a sleeper that has just found the flag
            // unset, but is not yet waiting, still holds it. Without this step the notification
            // could fall into that gap and the sleeper would wait out its full time.
            std::lock_guard wake(_wake_mutex);
        }
        _wake.notify_all();
        {
            std::lock_guard lock(_lock);
            for (auto& [number, channel] : _channels) {
                channel.stopped = true;
                channel.token = ++_last_token;
                dispose_stream(channel, true);
            }
            _channels.clear();
            if (_output) {
                try {
                    _output->free();
                } catch (...) {
                }
                _output.reset();
            }
        }
        // A notice already on its way is waited for: once close returns,
        // the callbacks are never entered again.
        const auto own = std::count(t_sending.begin(), t_sending.end(), static_cast<const void*>(this));
        std::unique_lock gate(_gate_mutex);
        _gate_idle.wait(gate, [&] { return _in_flight <= own; });
    }

    // The copied record shares its stream with the live channel, so the stream may be stopped or
    // freed while the caller still holds the copy.
    std::optional<SoundChannel> find_channel(long long channel_id) const {
        std::lock_guard lock(_lock);
        auto found = _channels.find(channel_id);
        if (found == _channels.end()) return std::nullopt;
        return found->second;
    }

    std::vector<long long> channel_numbers() const {
        std::lock_guard lock(_lock);
        std::vector<long long> numbers;
        for (const auto& entry : _channels) numbers.push_back(entry.first);
        return numbers;
    }

private:
    // Inside a catch block.
    void report_failed_operation(const std::string& name, const SoundOperation& operation, long long generation) {
        // current_exception has a value only while an exception is being handled, which is why
        // this must be called from a catch block.
        call_on_error("Glulx sound operation " + name + " failed: " + describe_exception(std::current_exception()));
        // The game may be waiting for this answer; without audio it must
        // still go on.
        if (name == "play") {
            // The answer goes out at once, as if the sound had ended: a failed play with resource
            // 3 and notify 7 sends a "sound" notice with those two numbers.
            notify_sound(whole_number_or_zero(operation, "resource"), whole_number_or_zero(operation, "notify"),
                         generation);
        } else if (name == "volume") {
            notify_volume(whole_number_or_zero(operation, "notify"), generation);
        }
    }

    // With _lock held. The audio device is opened when first needed, by the
    // first play or the first question whether there is audio, so that a
    // game that plays no sound never waits for the device to start nor loads
    // the audio library; once closed, the manager opens nothing.
    void open_output_once() {
        if (_open_tried || _closed.load()) return;
        // Set before the attempt, so a failure is final: later plays fail with the stored reason
        // and do not try the device again.
        _open_tried = true;
        try {
            if (!_open_output) throw StateError("No audio output is configured.");
            _output = _open_output();
            if (!_output) throw StateError("No audio output is configured.");
            _available = true;
        } catch (const std::exception& error) {
            _output.reset();
            _unavailable_reason = std::string("The audio library failed to initialise: ") + error.what();
        }
    }

    // ------------------------------------------------------------ channels

    void create(const SoundOperation& operation) {
        // The values are read before anything is changed, so an unreadable rock or volume leaves
        // an existing channel of that number playing. Channel 0 is ignored.
        const long long channel_id = whole_number(operation, "channel", 0);
        if (channel_id == 0) return;
        const long long rock = whole_number(operation, "rock", 0);
        const long long volume = whole_number(operation, "volume", 65536);
        std::lock_guard lock(_lock);
        // emplace does not overwrite an existing entry, so the old channel has to be removed
        // first. This also stops its sound.
        destroy(channel_id);
        SoundChannel channel;
        channel.channel_id = channel_id;
        channel.rock = rock;
        channel.volume = volume;
        _channels.emplace(channel_id, std::move(channel));
    }

    // No end notice follows: the monitor finds no record with its token at its next look and
    // returns. An unknown number does nothing.
    void destroy(long long channel_id) {
        std::lock_guard lock(_lock);
        auto found = _channels.find(channel_id);
        if (found == _channels.end()) return;
        SoundChannel channel = std::move(found->second);
        _channels.erase(found);
        dispose_stream(channel, true);
    }

    // With _lock held: the channel's record, made with defaults when missing.
    SoundChannel& channel_record(long long channel_id) {
        auto [entry, made] = _channels.try_emplace(channel_id);
        if (made) entry->second.channel_id = channel_id;
        return entry->second;
    }

    // With _lock held: the record a monitor of this play may still act on.
    SoundChannel* current_play(long long channel_id, std::uint64_t token) {
        auto found = _channels.find(channel_id);
        if (found == _channels.end()) return nullptr;
        SoundChannel& channel = found->second;
        if (channel.token != token || channel.stopped) return nullptr;
        return &channel;
    }

    // A throw from here makes the play fail, so the game still gets its answer through
    // report_failed_operation.
    fs::path resource_path(long long resource) {
        if (!_blorb) {
            throw BlorbError(
                "This game requested a numbered sound resource, but its selected file does not contain a Blorb "
                "resource map.");
        }
        return _blorb->extract_sound(resource, _cache_directory);
    }

    // ------------------------------------------------------------ playback

    void play(const SoundOperation& operation, long long generation) {
        const long long channel_id = whole_number(operation, "channel", 0);
        const long long resource = whole_number(operation, "resource", 0);
        const long long repeats = whole_number(operation, "repeats", 1);
        const long long notify = whole_number(operation, "notify", 0);
        std::uint64_t token;
        fs::path path;
        {
            std::lock_guard lock(_lock);
            SoundChannel& channel = channel_record(channel_id);
            token = ++_last_token;
            channel.token = token;
            dispose_stream(channel, true);
            channel.resource = resource;
            channel.notify = notify;
            channel.repeats = repeats;
            channel.generation = generation;
            channel.stopped = false;
            channel.paused = false;
            // Zero repeats therefore only silences the channel: the old stream is gone by now, and
            // no thread, device or notice follows.
            if (repeats == 0) return;
            open_output_once();
            // A closed manager is left to the next check, because after closing the device may
            // never have been tried and there would be no reason to give.
            if (!_available && !_closed.load()) {
                throw SoundUnavailable(_unavailable_reason.empty() ? "The audio output is not available."
                                                                   : _unavailable_reason);
            }
            if (!_output) throw SoundUnavailable("The game's sound has already been shut down.");
            path = resource_path(resource);
            // The volume is applied before the stream starts, so the sound does not begin at
            // another loudness.
            channel.stream = _output->open_stream(path);
            apply_volume(channel);
            channel.stream->play();
        }
        // Started after the lock is released and only once the stream plays. The path is passed
        // along so that repeats reuse the extracted file without going back to the Blorb.
        platform::start_thread("Glulx sound " + std::to_string(resource), [self = shared_from_this(), channel_id, token, path] {
            self->monitor(channel_id, token, path);
        }).detach();
    }

    // Unlike destroy, this keeps the record with its volume and rock for a later play. The new
    // token makes the monitor leave without sending an end notice.
    void stop(long long channel_id) {
        std::lock_guard lock(_lock);
        auto found = _channels.find(channel_id);
        if (found == _channels.end()) return;
        SoundChannel& channel = found->second;
        channel.stopped = true;
        channel.token = ++_last_token;
        dispose_stream(channel, true);
    }

    // Stream and flag change under one hold of the lock. Otherwise the monitor could find the
    // stream silent with the flag still unset and take the pause for the end of the sound.
    void pause(long long channel_id) {
        std::lock_guard lock(_lock);
        auto found = _channels.find(channel_id);
        if (found == _channels.end() || !found->second.stream) return;
        found->second.stream->pause();
        found->second.paused = true;
    }

    void unpause(long long channel_id) {
        std::lock_guard lock(_lock);
        auto found = _channels.find(channel_id);
        if (found == _channels.end() || !found->second.stream) return;
        found->second.stream->play();
        found->second.paused = false;
    }

    // With _lock held.
    static void dispose_stream(SoundChannel& channel, bool stop) {
        std::shared_ptr<platform::AudioStream> stream = std::move(channel.stream);
        channel.stream.reset();
        if (!stream) return;
        if (stop) {
            try {
                stream->stop();
            } catch (...) {
            }
        }
        try {
            stream->free();
        } catch (...) {
        }
    }

    // With _lock held.
    static void apply_volume(SoundChannel& channel) {
        if (channel.stream) channel.stream->set_volume(sound_gain(channel.volume));
    }

    // A stream that is missing or cannot be asked counts as ended. The monitor then moves on to
    // the next repeat or the notice instead of polling for good.
    static bool stream_playing(SoundChannel& channel) {
        try {
            return channel.stream && channel.stream->is_playing();
        } catch (...) {
            return false;
        }
    }

    // Runs on its own thread until the sound ends, the play is replaced or the manager closes. The
    // lock is held only for short looks at the record and never while sleeping or sending, so each
    // stretch under it starts with current_play again.
    void monitor(long long channel_id, std::uint64_t token, const fs::path& path) {
        long long plays_completed = 0;
        while (!_closed.load()) {
            bool paused = false;
            bool playing = false;
            long long repeats = 1;
            {
                std::lock_guard lock(_lock);
                SoundChannel* channel = current_play(channel_id, token);
                if (!channel) return;
                paused = channel->paused;
                repeats = channel->repeats;
                if (!paused) playing = stream_playing(*channel);
            }
            // However long a pause lasts, the sound has not ended.
            if (paused || playing) {
                sleep(_poll_interval);
                continue;
            }
            ++plays_completed;
            // With repeats at 3, the ends numbered 1 and 2 reopen the file and the third goes on
            // to the notice. A negative count repeats until something else ends the play.
            if (repeats < 0 || plays_completed < repeats) {
                std::optional<std::string> failure;
                {
                    std::lock_guard lock(_lock);
                    SoundChannel* channel = current_play(channel_id, token);
                    if (!channel) return;
                    try {
                        // A finished stream is not rewound: each repeat opens
                        // the cached file afresh.
                        dispose_stream(*channel, false);
                        if (!_output) throw StateError("The game's sound has already been shut down.");
                        channel->stream = _output->open_stream(path);
                        apply_volume(*channel);
                        channel->stream->play();
                    } catch (...) {
                        failure = describe_exception(std::current_exception());
                    }
                }
                if (!failure) continue;
                // After a failed repeat the loop is not resumed: the sound counts as finished
                // early and the notice below is still sent, so a game waiting for it goes on.
                report_in_background("Glulx sound repeat failed: " + *failure);
            }
            long long resource = 0;
            long long notify = 0;
            long long generation = 0;
            {
                std::lock_guard lock(_lock);
                SoundChannel* channel = current_play(channel_id, token);
                if (!channel) return;
                resource = channel->resource.value_or(0);
                notify = channel->notify;
                generation = channel->generation;
                // The stream is freed and the values are copied before the notice, so the callback
                // runs without the lock and may itself start a new play on this channel.
                dispose_stream(*channel, false);
            }
            notify_sound(resource, notify, generation);
            return;
        }
    }

    // Waits for `length`, or less when the manager closes. True when the whole
    // time passed with the manager still open.
    bool sleep(std::chrono::milliseconds length) {
        std::unique_lock wake(_wake_mutex);
        return !_wake.wait_for(wake, length, [&] { return _closed.load(); });
    }

    // ------------------------------------------------------------ volume and hints

    void load_hint(const SoundOperation& operation) {
        if (whole_number(operation, "flag", 0) == 0) return;
        const long long resource = whole_number(operation, "resource", 0);
        if (resource == 0 || !_blorb) return;
        try {
            // Under the lock, as a play's extraction is: two writes of one
            // cached file through the same temporary name must not overlap.
            std::lock_guard lock(_lock);
            _blorb->extract_sound(resource, _cache_directory);
        } catch (const std::exception& error) {
            call_on_error("Sound resource " + std::to_string(resource) + " could not be prepared: " + error.what());
        }
    }

    // ------------------------------------------------------------ notices

    void notify_sound(long long resource, long long notify, long long generation) {
        if (notify == 0 || _closed.load()) return;
        SoundOperation notice = {{"type", "sound"}, {"gen", generation}, {"resource", resource}, {"notify", notify}};
        send(notice, "Sound completion notification failed: ");
    }

    void notify_volume(long long notify, long long generation) {
        if (notify == 0 || _closed.load()) return;
        SoundOperation notice = {{"type", "volume"}, {"gen", generation}, {"notify", notify}};
        send(notice, "Volume completion notification failed: ");
    }

    // The callback runs on the calling thread. What it throws is reported while the gate still
    // counts this notice, so close waits for that report as well.
    void send(const SoundOperation& notice, const std::string& failure_prefix) {
        run_while_open([&] {
            try {
                if (_send_event) _send_event(notice);
            } catch (...) {
                call_on_error(failure_prefix + describe_exception(std::current_exception()));
            }
        });
    }

    // Reports of the manager's own threads stop with the notices at close.
    void report_in_background(const std::string& message) {
        run_while_open([&] { call_on_error(message); });
    }

    template <class Body>
    void run_while_open(Body body) {
        {
            // The check and the count share one hold of the gate, and close looks at the count
            // under the same mutex after setting the flag. A body is thus either counted and
            // waited for, or not started.
            std::lock_guard gate(_gate_mutex);
            if (_closed.load()) return;
            ++_in_flight;
        }
        t_sending.push_back(this);
        // A destructor does the leaving, so the count also drops when the body throws; a count
        // left too high would keep close waiting forever.
        struct Leave {
            GlulxSoundState* self;
            ~Leave() {
                t_sending.erase(std::find(t_sending.begin(), t_sending.end(), static_cast<const void*>(self)));
                {
                    std::lock_guard gate(self->_gate_mutex);
                    --self->_in_flight;
                }
                self->_gate_idle.notify_all();
            }
        } leave{this};
        // The gate mutex is not held here, so a callback can send a nested notice or call close
        // without blocking on it.
        body();
    }

    // The adapter's error sink; should it fail itself, the failure is kept
    // in the crash report rather than lost or thrown into our threads.
    void call_on_error(const std::string& message) {
        if (!_on_error) return;
        try {
            _on_error(message);
        } catch (...) {
            report_thread_exception("Glulx sound error report", std::current_exception());
        }
    }

    const fs::path _game_path;
    const fs::path _cache_directory;
    const std::function<void(const SoundOperation&)> _send_event;
    const std::function<void(const std::string&)> _on_error;
    const std::chrono::milliseconds _poll_interval;
    const platform::AudioOutputOpener _open_output;

    // Guards the channel table, every record and its stream, the output and
    // the token counter. Re-entrant: create destroys under it.
    mutable std::recursive_mutex _lock;
    // Ordered by channel number, which is where channel_numbers gets its ascending order.
    std::map<long long, SoundChannel> _channels;
    std::shared_ptr<platform::AudioOutput> _output;
    std::uint64_t _last_token = 0;

    // Read without the lock by monitors and timers; set before close takes it.
    std::atomic<bool> _closed{false};
    // Protects no data of its own; it exists so that sleep and close agree on when the closed flag
    // is seen.
    std::mutex _wake_mutex;
    std::condition_variable _wake;

    std::mutex _gate_mutex;
    std::condition_variable _gate_idle;
    // Callbacks under way on all threads, nested ones included. Changed and read under
    // _gate_mutex.
    long _in_flight = 0;

    std::optional<BlorbFile> _blorb;
    // Under _lock.
    bool _open_tried = false;
    bool _available = false;
    std::string _unavailable_reason;
};

}  // namespace detail

// The state must be owned by a shared_ptr, because the monitor and timer threads take their own
// share of it through shared_from_this.
GlulxSoundManager::GlulxSoundManager(SoundManagerOptions options, platform::AudioOutputOpener open_output,
                                     std::chrono::milliseconds poll_interval)
    : _state(std::make_shared<detail::GlulxSoundState>(std::move(options), open_output, poll_interval)) {}

// Closing here ends the callbacks, but detached threads may still be finishing. They hold the
// state, not this object.
GlulxSoundManager::~GlulxSoundManager() { close(); }

bool GlulxSoundManager::available() const { return _state->available(); }
std::string GlulxSoundManager::unavailable_reason() const { return _state->unavailable_reason(); }
bool GlulxSoundManager::offers_sound() const { return _state->offers_sound(); }
bool GlulxSoundManager::has_blorb() const { return _state->has_blorb(); }

void GlulxSoundManager::handle_operations(const SoundOperation& operations, long long generation) {
    _state->handle_operations(operations, generation);
}

void GlulxSoundManager::set_volume(const SoundOperation& operation, long long generation) {
    _state->set_volume_reported(operation, generation);
}

void GlulxSoundManager::close() { _state->close(); }

std::optional<SoundChannel> GlulxSoundManager::find_channel(long long channel_id) const {
    return _state->find_channel(channel_id);
}

std::vector<long long> GlulxSoundManager::channel_numbers() const { return _state->channel_numbers(); }

}  // namespace quill
