#pragma once

#include "platform/Sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace platform {

// The click played through QSoundEffect from a WAVE in the resources. Without an audio
// device the effect never becomes ready and play() stays silent.
class SoundEffectClick : public ClickSound {
public:
    explicit SoundEffectClick(const QUrl& wave);
    void play() override;

private:
    QSoundEffect effect_;
};

} // namespace platform
