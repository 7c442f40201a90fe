#include "platform/SoundEffectClick.h"

namespace platform {

SoundEffectClick::SoundEffectClick(const QUrl& wave) {
    effect_.setSource(wave);
    effect_.setVolume(1.0f);
}

void SoundEffectClick::play() {
    if (effect_.status() != QSoundEffect::Ready) return;
    // Restarting cuts off a click that is still sounding.
    if (effect_.isPlaying()) effect_.stop();
    effect_.play();
}

} // namespace platform
