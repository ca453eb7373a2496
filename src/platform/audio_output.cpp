#include "platform/audio_output.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/shared_library.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

// SDL and SDL_mixer, loaded at the first sound: with the codecs SDL_mixer
// brings they are the larger part of the libraries a start would otherwise
// load. Every call into them goes through here.
#define QUILL_SDL_FUNCTION(name) decltype(&::name) name = library.function<decltype(::name)>(#name)
struct Sdl {
    SharedLibrary library{"libSDL2-2.0.so.0", "playing sound"};
    QUILL_SDL_FUNCTION(SDL_GetError);
    QUILL_SDL_FUNCTION(SDL_SetHint);
    QUILL_SDL_FUNCTION(SDL_InitSubSystem);
    QUILL_SDL_FUNCTION(SDL_QuitSubSystem);
};
struct SdlMixer {
    SharedLibrary library{"libSDL2_mixer-2.0.so.0", "playing sound"};
    QUILL_SDL_FUNCTION(Mix_OpenAudioDevice);
    QUILL_SDL_FUNCTION(Mix_CloseAudio);
    QUILL_SDL_FUNCTION(Mix_AllocateChannels);
    QUILL_SDL_FUNCTION(Mix_Volume);
    QUILL_SDL_FUNCTION(Mix_LoadWAV);
    QUILL_SDL_FUNCTION(Mix_FreeChunk);
    QUILL_SDL_FUNCTION(Mix_PlayChannel);
    QUILL_SDL_FUNCTION(Mix_Playing);
    QUILL_SDL_FUNCTION(Mix_Paused);
    QUILL_SDL_FUNCTION(Mix_Pause);
    QUILL_SDL_FUNCTION(Mix_Resume);
    QUILL_SDL_FUNCTION(Mix_HaltChannel);
    QUILL_SDL_FUNCTION(Mix_RegisterEffect);
    QUILL_SDL_FUNCTION(Mix_UnregisterAllEffects);
};
#undef QUILL_SDL_FUNCTION

// Loaded by the first call; a failed load is tried again by the next one.
const Sdl& sdl() {
    static const Sdl loaded;
    return loaded;
}
const SdlMixer& mix() {
    static const SdlMixer loaded;
    return loaded;
}

// SDL_mixer keeps one device and one table of mixing channels for the whole
// process. Every call into it goes through this one mutex, so that outputs
// of different sound managers never interleave inside the library.
//
// SDL's audio subsystem is started once and then stays up: stopping it waits
// for its device-watching thread, up to a tenth of a second with some
// drivers, and that wait would fall on the start or end of a game, above all
// on a machine without sound, whose every device open fails. Only the device
// itself is opened by the first user and closed by the last.
struct Mixer {
    std::mutex mutex;
    int users = 0;
    std::vector<bool> channel_in_use;
    bool subsystem_started = false;
    // SDL_AUDIODRIVER as it was when the subsystem started.
    std::string subsystem_driver;
};

Mixer& mixer() {
    // Never destroyed: streams freed by threads that outlive main's statics
    // still find it.
    static Mixer* instance = new Mixer;
    return *instance;
}

std::string sdl_error() {
    std::string text = sdl().SDL_GetError();
    return text.empty() ? "no reason was given" : text;
}

// One user of the shared device: the first opens it, the last closes it.
class DeviceUse {
public:
    DeviceUse() {
        Mixer& m = mixer();
        std::lock_guard lock(m.mutex);
        if (m.users == 0) open_device(m);
        ++m.users;
    }
    ~DeviceUse() {
        Mixer& m = mixer();
        std::lock_guard lock(m.mutex);
        if (--m.users == 0) {
            mix().Mix_CloseAudio();
            m.channel_in_use.clear();
        }
    }
    DeviceUse(const DeviceUse&) = delete;
    DeviceUse& operator=(const DeviceUse&) = delete;

private:
    static void open_device(Mixer& m) {
        const char* named = std::getenv("SDL_AUDIODRIVER");
        const std::string driver = named ? named : "";
        // The driver is chosen when the subsystem starts; one asked for
        // since (tests and benchmarks switch) needs a fresh start.
        if (m.subsystem_started && driver != m.subsystem_driver) {
            sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m.subsystem_started = false;
        }
        if (!m.subsystem_started) {
            // SDL would otherwise take over SIGINT and SIGTERM for its event queue.
            sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                throw IoError("No audio device could be opened (" + sdl_error() + ").");
            }
            m.subsystem_started = true;
            m.subsystem_driver = driver;
        }
        // The sample format is fixed so that the gain effect knows what it
        // is given; rate and channel count follow the device.
        if (mix().Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            throw IoError("No audio device could be opened (" + sdl_error() + ").");
        }
        m.channel_in_use.assign(static_cast<std::size_t>(mix().Mix_AllocateChannels(16)), false);
    }
};

// With the mixer's mutex held.
int take_channel(Mixer& m) {
    auto free_slot = std::find(m.channel_in_use.begin(), m.channel_in_use.end(), false);
    if (free_slot == m.channel_in_use.end()) {
        const int grown = mix().Mix_AllocateChannels(static_cast<int>(std::max<std::size_t>(16, m.channel_in_use.size() * 2)));
        m.channel_in_use.resize(static_cast<std::size_t>(grown), false);
        free_slot = std::find(m.channel_in_use.begin(), m.channel_in_use.end(), false);
        if (free_slot == m.channel_in_use.end()) throw IoError("No free audio channel is left to play the sound.");
    }
    *free_slot = true;
    const int channel = static_cast<int>(free_slot - m.channel_in_use.begin());
    mix().Mix_Volume(channel, MIX_MAX_VOLUME);
    return channel;
}

// SDL_mixer's own volume stops at full loudness; louder gains are applied
// to the samples here, with clipping. Runs on SDL's audio thread, which
// holds the device lock, so it reads nothing but the atomic gain.
void SDLCALL apply_gain(int, void* stream, int length, void* gain_pointer) {
    const float gain = static_cast<std::atomic<float>*>(gain_pointer)->load(std::memory_order_relaxed);
    if (gain == 1.0f) return;
    auto* samples = static_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < count; ++i) {
        const long scaled = std::lround(samples[i] * gain);
        samples[i] = static_cast<Sint16>(std::clamp<long>(scaled, -32768, 32767));
    }
}

class SdlStream final : public AudioStream {
public:
    SdlStream(std::shared_ptr<DeviceUse> device, Mix_Chunk* chunk, int channel)
        : _device(std::move(device)), _chunk(chunk), _channel(channel) {}
    ~SdlStream() override { free(); }

    void play() override {
        std::lock_guard lock(mixer().mutex);
        if (!_chunk) throw StateError("The sound has already been released.");
        if (mix().Mix_Playing(_channel) && mix().Mix_Paused(_channel)) {
            mix().Mix_Resume(_channel);
            return;
        }
        if (mix().Mix_Playing(_channel)) return;
        // The library drops a channel's effects whenever a sound on it ends.
        mix().Mix_UnregisterAllEffects(_channel);
        if (!mix().Mix_RegisterEffect(_channel, apply_gain, nullptr, &_gain) ||
            mix().Mix_PlayChannel(_channel, _chunk, 0) == -1) {
            std::string reason = sdl_error();
            mix().Mix_UnregisterAllEffects(_channel);
            throw IoError("The sound could not be started (" + reason + ").");
        }
    }

    void pause() override {
        std::lock_guard lock(mixer().mutex);
        if (_chunk && mix().Mix_Playing(_channel)) mix().Mix_Pause(_channel);
    }

    void stop() override {
        std::lock_guard lock(mixer().mutex);
        if (_chunk) mix().Mix_HaltChannel(_channel);
    }

    bool is_playing() override {
        std::lock_guard lock(mixer().mutex);
        return _chunk && mix().Mix_Playing(_channel) && !mix().Mix_Paused(_channel);
    }

    void set_volume(double gain) override {
        _gain.store(static_cast<float>(std::clamp(gain, 0.0, MAX_AUDIO_GAIN)), std::memory_order_relaxed);
    }

    void free() override {
        std::shared_ptr<DeviceUse> device;
        {
            Mixer& m = mixer();
            std::lock_guard lock(m.mutex);
            if (!_chunk) return;
            // Once halted and without effects, the audio thread no longer
            // touches the chunk or the gain.
            mix().Mix_HaltChannel(_channel);
            mix().Mix_UnregisterAllEffects(_channel);
            mix().Mix_FreeChunk(_chunk);
            _chunk = nullptr;
            if (static_cast<std::size_t>(_channel) < m.channel_in_use.size()) m.channel_in_use[_channel] = false;
            device = std::move(_device);
        }
        // Closing the device takes the mixer's mutex itself.
        device.reset();
    }

private:
    std::shared_ptr<DeviceUse> _device;
    Mix_Chunk* _chunk;
    int _channel;
    std::atomic<float> _gain{1.0f};
};

class SdlOutput final : public AudioOutput {
public:
    SdlOutput() : _device(std::make_shared<DeviceUse>()) {}
    ~SdlOutput() override { free(); }

    std::unique_ptr<AudioStream> open_stream(const std::filesystem::path& path) override {
        std::shared_ptr<DeviceUse> device;
        {
            std::lock_guard own(_mutex);
            device = _device;
        }
        if (!device) throw StateError("The audio output has already been closed.");
        Mixer& m = mixer();
        std::lock_guard lock(m.mutex);
        Mix_Chunk* chunk = mix().Mix_LoadWAV(path.c_str());
        if (!chunk) {
            throw IoError("The sound file " + path.filename().string() + " could not be loaded (" + sdl_error() + ").");
        }
        int channel;
        try {
            channel = take_channel(m);
        } catch (...) {
            mix().Mix_FreeChunk(chunk);
            throw;
        }
        return std::make_unique<SdlStream>(std::move(device), chunk, channel);
    }

    void free() override {
        std::shared_ptr<DeviceUse> device;
        {
            std::lock_guard own(_mutex);
            device = std::move(_device);
        }
    }

private:
    std::mutex _mutex;
    std::shared_ptr<DeviceUse> _device;
};

}  // namespace

std::shared_ptr<AudioOutput> open_audio_output() { return std::make_shared<SdlOutput>(); }

}  // namespace quill::platform
