#include "services/sound_manager.h"

namespace quill {

SoundManagerFactory default_sound_manager_factory() {
    return [](SoundManagerOptions) -> std::unique_ptr<SoundManager> { return std::make_unique<NullSoundManager>(); };
}

}  // namespace quill
