#pragma once
// The audio output: a device opened once per user, and sound streams made
// from a file path that play, pause, stop, say whether they are playing,
// take a gain from 0.0 to 4.0 and are freed.
//
// The sound manager reaches it only through AudioOutputOpener, so tests can
// hand it a recording backend instead of the real device.
#include <filesystem>
#include <functional>
#include <memory>

namespace quill::platform {

// The loudest gain a stream takes; louder requests are held to it.
inline constexpr double MAX_AUDIO_GAIN = 4.0;

// One sound loaded from a file. Calls on one stream must not overlap; the
// sound manager makes them under its lock.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Starts the sound, or resumes a paused one where it paused. Throws
    // IoError when it cannot start, StateError once freed.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // False once paused, stopped, freed or played to its end.
    virtual bool is_playing() = 0;
    // Takes effect at once; held within 0.0 .. MAX_AUDIO_GAIN.
    virtual void set_volume(double gain) = 0;
    // Releases the sound; later calls do nothing.
    virtual void free() = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Loads a sound file (WAV, AIFF, Ogg Vorbis, MOD and whatever else the
    // library reads). Throws IoError for a file it cannot use, StateError
    // once the output is freed.
    virtual std::unique_ptr<AudioStream> open_stream(const std::filesystem::path& path) = 0;
    // Releases the device; later calls do nothing. Streams still alive keep
    // playing until they are freed.
    virtual void free() = 0;
};

using AudioOutputOpener = std::function<std::shared_ptr<AudioOutput>()>;

// The system's audio device through SDL2_mixer. Throws IoError when no
// device can be opened. Several outputs may be open at once; they share
// the one device, which closes when the last of them and their streams
// are freed.
std::shared_ptr<AudioOutput> open_audio_output();

}  // namespace quill::platform
