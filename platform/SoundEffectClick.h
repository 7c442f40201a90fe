#pragma once

#include "platform/Sound.h"

#include <QSoundEffect>
#include <QUrl>
#include <memory>

namespace platform {

// The click played through QSoundEffect from a WAVE in the resources. The effect, and the
// audio stack behind it, is made at the first click, which sounds as soon as the wave is
// loaded. Without an audio device the effect never becomes ready and play() stays silent.
class SoundEffectClick : public ClickSound {
public:
    explicit SoundEffectClick(const QUrl& wave);
    ~SoundEffectClick() override;
    void play() override;

private:
    void Start();

    QUrl wave_;
    std::unique_ptr<QSoundEffect> effect_;
    bool pending_ = false;
};

} // namespace platform
