#include "platform/SoundEffectClick.h"

namespace platform {

SoundEffectClick::SoundEffectClick(const QUrl& wave) : wave_(wave) {}

SoundEffectClick::~SoundEffectClick() = default;

void SoundEffectClick::play() {
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
        QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(), [this] {
            if (!pending_ || effect_->status() != QSoundEffect::Ready) return;
            pending_ = false;
            Start();
        });
        effect_->setSource(wave_);
        effect_->setVolume(1.0f);
    }
    if (effect_->status() != QSoundEffect::Ready) {
        // The first click sounds once the wave is loaded; a device that fails stays silent.
        pending_ = effect_->status() != QSoundEffect::Error;
        return;
    }
    Start();
}

void SoundEffectClick::Start() {
    // Restarting cuts off a click that is still sounding.
    if (effect_->isPlaying()) effect_->stop();
    effect_->play();
}

} // namespace platform
