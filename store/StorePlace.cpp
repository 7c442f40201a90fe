/*
 * Keeps the chosen mode and the two directories, and turns them into INI file paths. DecideIfUnset
 * settles the directories first, since the decision builds its paths from them, and then runs the
 * decision, which reports back through SetMode. The one object returned by storePlace() holds this
 * state for the whole process.
 */
#include "store/StorePlace.h"

#include "platform/Dirs.h"
#include "store/RegOrIni.h"
#include "store/StoreDecision.h"

const char* StoreModeName(StoreMode mode) {
    switch (mode) {
    case StoreMode::current:
        return "current";
    case StoreMode::applica:
        return "applica";
    case StoreMode::registr:
        return "registr";
    case StoreMode::notsave:
        return "notsave";
    case StoreMode::unset:
        break;
    }
    return "";
}

StoreMode StoreModeNamed(std::string_view name) {
    for (StoreMode mode :
         {StoreMode::current, StoreMode::applica, StoreMode::registr, StoreMode::notsave})
        if (name == StoreModeName(mode)) return mode;
    return StoreMode::unset;
}

void StorePlace::SetCurrentDir(const std::string& dir) {
    currentDir_ = dir;
    if (currentDir_.size() > 1 && currentDir_.back() == '/') currentDir_.pop_back();
}

void StorePlace::SetProgramDir(const std::string& dir) {
    programDir_ = dir;
    if (programDir_.empty() || programDir_.back() != '/') programDir_.push_back('/');
}

void StorePlace::TakeDirectoriesIfUnknown() {
    // A mode given without a decision (a test, or a move) still needs the directories its
    // INI file lives in; an empty one would name a file in the root directory.
    if (Decided() && !currentDir_.empty() && !programDir_.empty()) return;
    // While the mode is unset both directories are taken afresh, replacing any set by hand; a
    // program directory meant to last must come through the override.
    SetCurrentDir(platform::CurrentDir());
    SetProgramDir(programDirOverride_.empty() ? platform::ProgramDir() : programDirOverride_);
}

std::string StorePlace::IniFile(bool inCurrentDir) const {
    return IniFileOf(inCurrentDir ? currentDir_ : programDir_);
}

std::string StorePlace::ModeIniFile() const {
    if (mode_ == StoreMode::current) return IniFile(true);
    if (mode_ == StoreMode::applica) return IniFile(false);
    return {};
}

void StorePlace::DecideIfUnset() {
    TakeDirectoriesIfUnknown();
    // The decision may end with the mode still unset, in which case the next call runs it again.
    if (!Decided()) RunStoreDecision(*this);
}

void StorePlace::Forget() {
    mode_ = StoreMode::unset;
    cannotSaveTold_ = false;
    gaveUpTold_ = false;
}

StorePlace& storePlace() {
    static StorePlace place;
    return place;
}
