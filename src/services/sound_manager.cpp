// The default sound-manager factory the adapters declare: it makes the real
// manager of this folder.
#include "adapters/sound_manager.h"

#include "services/glulx_sound.h"

namespace quill {

SoundManagerFactory default_sound_manager_factory() {
    return [](SoundManagerOptions options) -> std::unique_ptr<SoundManager> {
        return std::make_unique<GlulxSoundManager>(std::move(options));
    };
}

}  // namespace quill
