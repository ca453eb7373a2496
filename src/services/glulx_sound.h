#pragma once
// The sound manager of one running game: numbered sound channels that play
// numbered sound resources of the game's Blorb file through the audio output,
// carrying out the interpreter's sound operations ("create", "destroy",
// "play", "stop", "pause", "unpause", "volume", "loadhint") and sending the
// finished-sound and volume notices back.
//
// Threads: operations run on the adapter's thread; every playing sound has a
// monitor thread that polls for its end, and a volume change with a duration
// has a timer thread for its notice. One re-entrant lock guards the channels
// and their streams; notices and background error reports are made without
// it, and none is made once `close` has returned.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/sound_manager.h"
#include "platform/audio_output.h"
#include "util/errors.h"

namespace quill {

// A sound was to be played while the audio output could not be opened.
class SoundUnavailable : public Error {
public:
    using Error::Error;
};

// One sound channel as the manager keeps it.
struct SoundChannel {
    long long channel_id = 0;
    long long rock = 0;
    // The interpreter's units: 65536 is full volume; stored unlimited.
    long long volume = 65536;
    std::shared_ptr<platform::AudioStream> stream;
    // The sound resource, notify value, repeat count (negative: without end)
    // and generation of the latest play.
    std::optional<long long> resource;
    long long notify = 0;
    long long repeats = 1;
    long long generation = 0;
    bool stopped = false;
    bool paused = false;
    // Names the channel's current play. Drawn from one counter for the whole
    // manager, so a monitor left from a destroyed channel can never take a
    // play on a re-created channel of the same number for its own.
    std::uint64_t token = 0;
};

// How often a monitor looks whether its sound has ended.
inline constexpr std::chrono::milliseconds SOUND_POLL_INTERVAL{50};

// The gain for a volume in the interpreter's units: volume / 65536, held
// within 0.0 .. 4.0.
double sound_gain(long long volume);

namespace detail {
class GlulxSoundState;
}

class GlulxSoundManager final : public SoundManager {
public:
    // Opens, for a story whose suffix marks a Blorb file (".blb", ".blorb",
    // ".gblorb", ".glb", ".zblorb", any case), the game's Blorb resources.
    // The audio output, and with it the audio library and the many libraries
    // that library brings, is opened later, once, by the first play or the
    // first call of available or unavailable_reason, so that a start neither
    // waits for the audio device nor holds the library's memory, and a game
    // that plays no sound never loads it. Never throws for audio or Blorb
    // problems: a Blorb failure goes to on_error, an audio failure leaves the
    // manager unavailable with its reason kept.
    explicit GlulxSoundManager(SoundManagerOptions options,
                               platform::AudioOutputOpener open_output = platform::open_audio_output,
                               std::chrono::milliseconds poll_interval = SOUND_POLL_INTERVAL);
    // Closes the manager.
    ~GlulxSoundManager() override;
    GlulxSoundManager(const GlulxSoundManager&) = delete;
    GlulxSoundManager& operator=(const GlulxSoundManager&) = delete;

    // Opens the audio output unless that has been tried.
    bool available() const;
    // True until the audio output has been tried and failed, or the manager
    // closed; opens nothing.
    bool offers_sound() const override;
    // Why the audio output could not be opened; empty when it opened. Opens
    // it unless that has been tried.
    std::string unavailable_reason() const;
    // True when the game's Blorb resources were opened.
    bool has_blorb() const;

    void handle_operations(const SoundOperation& operations, long long generation) override;
    // Never throws: a failure is reported as that of a "volume" operation.
    void set_volume(const SoundOperation& operation, long long generation) override;
    void close() override;

    // A copy of a channel's record, without creating one.
    std::optional<SoundChannel> find_channel(long long channel_id) const;
    // The numbers of the live channels, in ascending order.
    std::vector<long long> channel_numbers() const;

private:
    std::shared_ptr<detail::GlulxSoundState> _state;
};

}  // namespace quill
