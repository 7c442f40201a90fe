#pragma once

#include "platform/Sound.h"

#include <QUrl>
#include <memory>

namespace platform {

// The click of the sound module (SoundEffectClick), loaded at the first click: the audio
// stack behind it and the libraries it pulls in are not mapped before a click is played.
// Without the module the metronome stays silent, as on a machine without audio.
class ModuleClick : public ClickSound {
public:
    explicit ModuleClick(const QUrl& wave);
    ~ModuleClick() override;
    void play() override;

private:
    QUrl wave_;
    std::unique_ptr<ClickSound> click_;
    bool tried_ = false;
};

// The sound module's file and the entry that makes its click from a WAVE's address.
inline constexpr char kSoundModule[] = "vornalet_sound.so";
inline constexpr char kSoundModuleEntry[] = "vornalet_make_click";
using MakeClick = ClickSound* (*)(const QUrl& wave);

} // namespace platform
