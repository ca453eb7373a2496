#pragma once
// What the interpreter adapters need of a game's sound: one manager per
// started game, fed the interpreter's sound-channel operations, sending
// finished-sound and volume notices back through `send_event`.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace quill {

// One sound-channel operation ("op" and its members) or one notice record.
using SoundOperation = nlohmann::ordered_json;

struct SoundManagerOptions {
    // The story file whose Blorb resources hold the sounds.
    std::filesystem::path game_path;
    // Where numbered sound resources are extracted before they play.
    std::filesystem::path cache_directory;
    // Receives one notice record; called on the manager's threads.
    std::function<void(const SoundOperation&)> send_event;
    // Receives one complete problem text; may be empty.
    std::function<void(const std::string&)> on_error;
};

class SoundManager {
public:
    virtual ~SoundManager() = default;
    // Whether the game is told that it may play sounds. Answered without
    // opening the audio output or loading the audio library, which wait for
    // the game's first sound: a game that plays none never loads them.
    virtual bool offers_sound() const = 0;
    // Carries out a list (JSON array) of operations in order; never throws.
    virtual void handle_operations(const SoundOperation& operations, long long generation) = 0;
    // Sets one channel's volume at once ("channel", "volume", "notify",
    // "duration"); never throws, a failure goes to on_error.
    virtual void set_volume(const SoundOperation& operation, long long generation) = 0;
    // Stops and frees everything; afterwards no notice is sent. Idempotent.
    // A notice or error report already under way on the manager's threads is
    // waited for, so that once close returns those threads never enter a
    // callback again: do not call it while holding a lock the callbacks take.
    virtual void close() = 0;
};

// Makes the manager for one started game. The adapters take one of these, so
// that tests can give them a recording fake.
using SoundManagerFactory = std::function<std::unique_ptr<SoundManager>(SoundManagerOptions)>;

// A manager without audio: not available, ignores every operation.
class NullSoundManager final : public SoundManager {
public:
    bool offers_sound() const override { return false; }
    void handle_operations(const SoundOperation&, long long) override {}
    void set_volume(const SoundOperation&, long long) override {}
    void close() override {}
};

// The factory the program uses. It makes the real manager, which lives with
// the services (services/sound_manager.cpp defines this), so that the
// adapters' folder includes nothing of theirs.
SoundManagerFactory default_sound_manager_factory();

}  // namespace quill
