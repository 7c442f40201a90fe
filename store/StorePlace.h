#pragma once

#include <string>
#include <string_view>
#include <utility>

// Where the settings of this run live: the INI file "Vornalet.ini" in the current directory
// (current) or in the program's directory (applica), the registry key
// Software\Tarvik\Vornalet under HKEY_CURRENT_USER (registr), or nowhere (notsave); unset
// until the store decision has run.
enum class StoreMode { current, applica, registr, notsave, unset };

// The spelling a mode is written and shown with ("current", "applica", "registr", "notsave";
// empty for unset).
const char* StoreModeName(StoreMode mode);
// The mode of that spelling; unset for any other text.
StoreMode StoreModeNamed(std::string_view name);

// The store's place for this process: the mode and the two directories the INI files live in,
// taken once when the decision runs. The first TRegOrIni of a run decides (it may ask the user
// one question); later objects bind to the place without deciding again.
class StorePlace {
public:
    StoreMode Mode() const { return mode_; }
    void SetMode(StoreMode mode) { mode_ = mode; }
    bool Decided() const { return mode_ != StoreMode::unset; }
    // Whether this run keeps what it stores; an undecided place has not given up yet.
    bool Saves() const { return mode_ != StoreMode::notsave; }

    // CurrentDir has no trailing '/' (except the root); ProgramDir has one.
    const std::string& CurrentDir() const { return currentDir_; }
    const std::string& ProgramDir() const { return programDir_; }
    void SetCurrentDir(const std::string& dir);
    void SetProgramDir(const std::string& dir);
    // Takes the process's current directory and the program's own (or the one a test gave),
    // unless both are known.
    void TakeDirectoriesIfUnknown();
    // The INI file of the current directory (true) or of the program's (false).
    std::string IniFile(bool inCurrentDir) const;
    // The INI file of the mode; empty unless the mode is current or applica.
    std::string ModeIniFile() const;

    // Runs the store decision when the mode is unset (store/StoreDecision.h).
    void DecideIfUnset();

    // Messages told at most once per run; true the first time.
    bool FirstCannotSave() { return !std::exchange(cannotSaveTold_, true); }
    bool FirstGaveUp() { return !std::exchange(gaveUpTold_, true); }

    // Tests: forget the decision and the messages told (the directories are taken again at
    // the next decision); use dir as the
    // program's directory from the next decision on (empty: the executable's own).
    void Forget();
    void SetProgramDirOverride(const std::string& dir) { programDirOverride_ = dir; }

private:
    StoreMode mode_ = StoreMode::unset;
    std::string currentDir_;
    std::string programDir_;
    std::string programDirOverride_;
    bool cannotSaveTold_ = false;
    bool gaveUpTold_ = false;
};

// The place of this process. One per process because the decision is once per run (it may
// ask the user, and every store object of the run must agree where settings live), while
// store objects are made wherever a setting is read or written.
StorePlace& storePlace();
