/*
 * Picks where this run's settings live by consulting three places in turn: the current directory's
 * INI file, the program directory's INI file, then the registry. What each place holds is OR-ed
 * into SaveAny and RegWanted and AND-ed into StatWanted, so a later stage decides with the wishes
 * of the earlier ones. A place that is present, passes its write test and is wanted ends the
 * search early; otherwise the last stage probes the candidates with TestIniPlace and
 * TestRegistryPlace. The result leaves only through SetMode on the given place, whose directories
 * must already be set.
 */
#include "store/StoreDecision.h"

#include "platform/Messages.h"
#include "store/AtomicFile.h"
#include "store/IniFile.h"
#include "store/RegOrIni.h"
#include "store/Registry.h"
#include "store/StorePlace.h"
#include "text/Text.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs one guarded step: false when it reports failure or anything is thrown.
template <typename F>
bool Step(F f) {
    // Nothing is rolled back on a throw or a failure: flags that f changed through its reference
    // captures beforehand keep their new values.
    try {
        return f();
    } catch (...) {
        return false;
    }
}

const std::string& RusText(std::string text::*entry) {
    return Rus().*entry;
}

bool AskRegistry() {
    return platform::messages().askYesNo(RusText(&text::MsgIniAskRegistry));
}

void TellCannotSave(StorePlace& place) {
    if (!place.FirstCannotSave()) return;
    platform::messages().show(RusText(&text::MsgCannotSave), platform::MsgKind::Information);
}

// A bool registry value; a missing value or one of another type is a failure.
std::optional<bool> RegBool(const store::Registry& reg, const std::string& key, const char* name) {
    auto v = reg.Value(key, name);
    auto d = v ? v->asDword() : std::nullopt;
    if (!d) return std::nullopt;
    return *d != 0;
}

// Days since 30 December 1899, the date-time value written by the registry test.
double NowAsDateTime() {
    // 86400 seconds make a day and 25569 days separate the two epochs: a time of 43200 gives 0.5 +
    // 25569 = 25569.5, noon UTC on 1 January 1970.
    return static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
}

} // namespace

bool TestIniPlace(const StorePlace& place, bool InCurrentDir) {
    return Step([&] {
        const std::string path = place.IniFile(InCurrentDir);
        if (store::fileExists(path)) {
            store::IniFile ini(path);
            bool saveStat = ini.ReadBool("Global", "SaveStat", true);
            return ini.WriteBool("Global", "SaveStat", saveStat);
        }
        // A link (dangling, or another user's) is no place to create the file in.
        if (!store::canRewriteFile(path)) return false;
        // O_EXCL makes the open fail if something has appeared at the path since the check above,
        // so the unlink below removes a file this probe created itself.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        const char bytes[2] = {' ', '\0'};
        bool written = write(fd, bytes, 2) == 2;
        close(fd);
        unlink(path.c_str());
        return written;
    });
}

bool TestRegistryPlace() {
    return Step([] {
        store::Registry reg;
        const std::string key = StoreRegistryKey();
        if (reg.KeyExists(key)) {
            if (!reg.SetValue(key, store::RegValue::Double("", NowAsDateTime()))) return false;
            if (!reg.Value(key, "")) return false;
            reg.DeleteValue(key, "");
            return true;
        }
        if (!reg.CreateKey(key)) return false;
        if (!reg.DeleteKey(key)) return false;
        const std::string maker = "Software\\" + MakerName;
        // The parent key goes too once it has no sub-keys, so the probe leaves no empty branch;
        // with a sibling under it, it stays.
        if (reg.KeyExists(maker) && reg.SubKeyNames(maker).empty()) reg.DeleteKey(maker);
        return true;
    });
}

void RunStoreDecision(StorePlace& place) {
    bool SaveAny = false, RegWanted = false, StatWanted = true;
    bool CurFailed = false, AppFailed = false, RegFailed = false;
    bool CurMissing = false, AppMissing = false, RegMissing = false;

    // 1. The INI file of the current directory; reading SaveStat and writing it back is the
    // file's write test.
    const std::string curIni = place.IniFile(true);
    if (store::fileExists(curIni)) {
        CurFailed = !Step([&] {
            store::IniFile ini(curIni);
            // The two wishes are recorded before the write test, so a file that cannot be written
            // still passes them on: with SaveINI on and a failed write, CurFailed rules this place
            // out while SaveAny steers the later stages. StatWanted changes only after a
            // successful write.
            SaveAny |= ini.ReadBool("Global", "SaveINI", false);
            RegWanted |= ini.ReadBool("Global", "SaveReestr", false);
            bool saveStat = ini.ReadBool("Global", "SaveStat", true);
            if (!ini.WriteBool("Global", "SaveStat", saveStat)) return false;
            StatWanted &= saveStat;
            return true;
        });
        // SaveStat is not consulted here: a file with SaveINI on that passed its write test is
        // chosen even when its SaveStat is off.
        if (SaveAny && !CurFailed) {
            place.SetMode(StoreMode::current);
            return;
        }
    } else {
        CurMissing = true;
    }

    // 2. The INI file of the program's directory.
    const std::string appIni = place.IniFile(false);
    if (store::fileExists(appIni)) {
        AppFailed = !Step([&] {
            store::IniFile ini(appIni);
            SaveAny |= ini.ReadBool("Global", "SaveINI", false);
            RegWanted |= ini.ReadBool("Global", "SaveReestr", false);
            bool saveStat = ini.ReadBool("Global", "SaveStat", true);
            if (!ini.WriteBool("Global", "SaveStat", saveStat)) return false;
            StatWanted &= ini.ReadBool("Global", "SaveStat", true);
            return true;
        });
        // CurMissing is required, so when both files exist and only this one has SaveINI on, the
        // search goes on to the registry, and stage 4 tries the current directory first.
        if (SaveAny && !AppFailed && CurMissing) {
            place.SetMode(StoreMode::applica);
            return;
        }
    } else {
        AppMissing = true;
    }

    // 3. The registry; a missing Global value counts as a failure, a missing Global sub-key
    // does not.
    store::Registry reg;
    const std::string key = StoreRegistryKey();
    if (reg.KeyExists(key)) {
        RegFailed = !Step([&] {
            const std::string global = key + "\\Global";
            if (!reg.KeyExists(global)) return true;
            auto saveIni = RegBool(reg, global, "SaveINI");
            if (!saveIni) return false;
            SaveAny |= *saveIni;
            auto saveReestr = RegBool(reg, global, "SaveReestr");
            if (!saveReestr) return false;
            RegWanted |= *saveReestr;
            auto saveStat = RegBool(reg, global, "SaveStat");
            if (!saveStat) return false;
            if (!reg.SetValue(global, store::RegValue::Dword("SaveStat", *saveStat))) return false;
            auto again = RegBool(reg, global, "SaveStat");
            if (!again) return false;
            StatWanted &= *again;
            return true;
        });
        // With neither INI file present, an existing key wins without SaveReestr, even one that
        // has no Global sub-key.
        if ((RegWanted || (CurMissing && AppMissing)) && !RegFailed) {
            place.SetMode(StoreMode::registr);
            return;
        }
    } else {
        RegMissing = true;
    }

    // 4. The final choice; the first rule that applies wins.
    if (!StatWanted) {
        // One place that passed its write test with SaveStat off is enough, and the user is told
        // nothing.
        place.SetMode(StoreMode::notsave);
    } else if (SaveAny) {
        // An INI file was asked for, so the registry comes last and needs the user's consent; a
        // refusal gives notsave, not the message.
        if (!CurFailed && TestIniPlace(place, true))
            place.SetMode(StoreMode::current);
        else if (!AppFailed && TestIniPlace(place, false))
            place.SetMode(StoreMode::applica);
        else if (!RegFailed && TestRegistryPlace())
            place.SetMode(AskRegistry() ? StoreMode::registr : StoreMode::notsave);
        else
            TellCannotSave(place);
    } else {
        // If RegWanted is set and RegFailed is not, the key was missing, since an existing one
        // would have returned above; the wish is on record, so no question is asked. The other
        // places are tried only where nothing exists yet: an INI file present with SaveINI off is
        // passed over.
        if (RegWanted && !RegFailed && TestRegistryPlace())
            place.SetMode(StoreMode::registr);
        else if (!CurFailed && CurMissing && TestIniPlace(place, true))
            place.SetMode(StoreMode::current);
        else if (!AppFailed && AppMissing && TestIniPlace(place, false))
            place.SetMode(StoreMode::applica);
        else if (!RegFailed && RegMissing && TestRegistryPlace())
            place.SetMode(AskRegistry() ? StoreMode::registr : StoreMode::notsave);
        else
            TellCannotSave(place);
    }
}
