/*
 * Loads the sound module on the first play and forwards each play to the click it made.
 */
#include "platform/ModuleClick.h"

#include "platform/Modules.h"

#include <QtDebug>

namespace platform {

ModuleClick::ModuleClick(const QUrl& wave) : wave_(wave) {}

ModuleClick::~ModuleClick() = default;

void ModuleClick::play() {
    if (!tried_) {
        // Set before loading, so a failed load is neither retried nor reported again.
        tried_ = true;
        const ModuleEntry module =
            moduleEntry(QString::fromLatin1(kSoundModule), kSoundModuleEntry);
        if (module.entry)
            click_.reset(reinterpret_cast<MakeClick>(module.entry)(wave_));
        else
            qWarning().noquote() << module.problem;
    }
    if (click_) click_->play();
}

} // namespace platform
