#include "store/MoveSettings.h"

#include "platform/FloatText.h"
#include "store/AtomicFile.h"
#include "store/IniFile.h"
#include "store/RegOrIni.h"
#include "store/Registry.h"
#include "store/StorePlace.h"

namespace {

// Deletes Software\Tarvik when nothing of any program is left in it.
void RemoveEmptyMakerKey(store::Registry& reg) {
    const std::string maker = "Software\\" + MakerName;
    if (reg.KeyExists(maker) && reg.SubKeyNames(maker).empty()) reg.DeleteKey(maker);
}

// Copies one registry value into the INI file; false ends the move.
bool CopyToIni(store::IniFile& ini, const std::string& section, const store::RegValue& v) {
    if (v.type == store::REG_SZ) return ini.WriteString(section, v.name, v.data);
    if (v.type == store::REG_DWORD) {
        auto d = v.asDword();
        return d && ini.WriteInteger(section, v.name, static_cast<std::int32_t>(*d));
    }
    auto d = v.asDouble();
    return d && ini.WriteFloat(section, v.name, *d);
}

// Copies one INI key into the registry; false ends the move. Text that is classified as a
// number but does not convert (too large for 32 bits, a lone "-" or ",") moves as a string,
// so no value is turned into 0.
bool CopyToRegistry(store::Registry& reg, const store::IniFile& ini, const std::string& section,
                    const std::string& key) {
    const std::string text = ini.ReadString(section, key, "");
    const std::string subKey = StoreRegistryKey() + "\\" + section;
    switch (ClassifyIniValue(text)) {
    case 1:
        if (auto v = store::ParseInt32(text))
            return reg.SetValue(subKey,
                                store::RegValue::Dword(key, static_cast<std::uint32_t>(*v)));
        break;
    case 2:
        if (auto v = platform::TextToFloat(text))
            return reg.SetValue(subKey, store::RegValue::Double(key, *v));
        break;
    default:
        break;
    }
    return reg.SetValue(subKey, store::RegValue::String(key, text));
}

} // namespace

int ClassifyIniValue(const std::string& text) {
    if (text.empty()) return 3;
    int commas = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == ',') {
            ++commas;
            continue;
        }
        if (c == '-' && i == 0) continue;
        return 3;
    }
    return commas == 0 ? 1 : commas == 1 ? 2 : 3;
}

bool MoveSettingsToIni(StorePlace& place) {
    std::string target;
    try {
        if (TestIniPlace(place, true))
            place.SetMode(StoreMode::current);
        else if (TestIniPlace(place, false))
            place.SetMode(StoreMode::applica);
        else
            return false;
        target = place.ModeIniFile();
    } catch (...) {
        return false;
    }
    // From here on any failure ends the move: what was copied stays, the registry stays.
    try {
        store::Registry reg;
        const std::string key = StoreRegistryKey();
        if (!reg.KeyExists(key)) return false;
        // The copy reaches the file as one rewrite, before the registry is touched.
        store::IniFile ini(target, store::IniFile::Commit::AtEnd);
        for (const std::string& section : reg.SubKeyNames(key)) {
            for (const store::RegValue& v : reg.Values(key + "\\" + section))
                if (!CopyToIni(ini, section, v)) return true;
        }
        if (!ini.Flush()) return true;
        if (!reg.DeleteKey(key)) return true;
        RemoveEmptyMakerKey(reg);
        return true;
    } catch (...) {
        return true;
    }
}

bool MoveSettingsToRegistry(StorePlace& place) {
    std::string source;
    try {
        if (!TestRegistryPlace()) return false;
        source = place.ModeIniFile();
        place.SetMode(StoreMode::registr);
        if (source.empty()) return false;
    } catch (...) {
        return false;
    }
    try {
        store::IniFile ini(source);
        store::Registry reg(store::RegistryFilePath(), store::Registry::Commit::AtEnd);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section))
                if (!CopyToRegistry(reg, ini, section, key)) return true;
        if (!reg.Flush()) return true;
        for (const std::string& path : {place.IniFile(true), place.IniFile(false)}) {
            store::IniFile old(path);
            if (old.FileExists()) old.RemoveFile();
        }
        return true;
    } catch (...) {
        return true;
    }
}

bool ClearStoredSettings(const StorePlace& place) {
    try {
        if (place.Mode() == StoreMode::notsave) return false;
        if (place.Mode() == StoreMode::registr) {
            store::Registry reg;
            reg.DeleteKey(StoreRegistryKey());
            RemoveEmptyMakerKey(reg);
        } else if (!place.ModeIniFile().empty()) {
            store::IniFile(place.ModeIniFile()).RemoveFile();
        }
        return true;
    } catch (...) {
        return true;
    }
}
