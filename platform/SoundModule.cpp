#include "platform/ModuleClick.h"
#include "platform/SoundEffectClick.h"

// The sound module's entry (platform/ModuleClick.h).
extern "C" Q_DECL_EXPORT platform::ClickSound* vornalet_make_click(const QUrl& wave) {
    return new platform::SoundEffectClick(wave);
}
