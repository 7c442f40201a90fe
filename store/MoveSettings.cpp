#include "store/MoveSettings.h"

#include "platform/AtomicFile.h"
#include "platform/FloatText.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "store/RegOrIni.h"

namespace {

// Deletes Software\Tarvik when nothing of any program is left in it.
void RemoveEmptyMakerKey(platform::Registry& reg) {
    const std::string maker = "Software\\" + MakerName;
    if (reg.KeyExists(maker) && reg.SubKeyNames(maker).empty()) reg.DeleteKey(maker);
}

// Copies one registry value into the INI file; false ends the move.
bool CopyToIni(platform::IniFile& ini, const std::string& section, const platform::RegValue& v) {
    if (v.type == platform::REG_SZ) return ini.WriteString(section, v.name, v.data);
    if (v.type == platform::REG_DWORD) {
        auto d = v.asDword();
        return d && ini.WriteInteger(section, v.name, static_cast<std::int32_t>(*d));
    }
    auto d = v.asDouble();
    return d && ini.WriteFloat(section, v.name, *d);
}

// Copies one INI key into the registry; false ends the move. Text that is classified as a
// number but does not convert (too large for 32 bits, a lone "-" or ",") moves as a string,
// so no value is turned into 0.
bool CopyToRegistry(platform::Registry& reg, const platform::IniFile& ini,
                    const std::string& section, const std::string& key) {
    const std::string text = ini.ReadString(section, key, "");
    const std::string subKey = StoreRegistryKey() + "\\" + section;
    switch (ClassifyIniValue(text)) {
    case 1:
        if (auto v = platform::ParseInt32(text))
            return reg.SetValue(subKey,
                                platform::RegValue::Dword(key, static_cast<std::uint32_t>(*v)));
        break;
    case 2:
        if (auto v = platform::TextToFloat(text))
            return reg.SetValue(subKey, platform::RegValue::Double(key, *v));
        break;
    default:
        break;
    }
    return reg.SetValue(subKey, platform::RegValue::String(key, text));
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

bool MoveSettingsToIni() {
    std::string target;
    try {
        if (TestIniPlace(true)) {
            StoreMode = "current";
            target = IniFileOf(CurrentDir);
        } else if (TestIniPlace(false)) {
            StoreMode = "applica";
            target = IniFileOf(ProgramDir);
        } else {
            return false;
        }
    } catch (...) {
        return false;
    }
    // From here on any failure ends the move: what was copied stays, the registry stays.
    try {
        platform::Registry reg;
        const std::string key = StoreRegistryKey();
        if (!reg.KeyExists(key)) return false;
        // The copy reaches the file as one rewrite, before the registry is touched.
        platform::IniFile ini(target, platform::IniFile::Commit::AtEnd);
        for (const std::string& section : reg.SubKeyNames(key)) {
            for (const platform::RegValue& v : reg.Values(key + "\\" + section))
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

bool MoveSettingsToRegistry() {
    std::string source;
    try {
        if (!TestRegistryPlace()) return false;
        if (StoreMode == "current")
            source = IniFileOf(CurrentDir);
        else if (StoreMode == "applica")
            source = IniFileOf(ProgramDir);
        StoreMode = "registr";
        if (source.empty()) return false;
    } catch (...) {
        return false;
    }
    try {
        platform::IniFile ini(source);
        platform::Registry reg(platform::RegistryFilePath(), platform::Registry::Commit::AtEnd);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section))
                if (!CopyToRegistry(reg, ini, section, key)) return true;
        if (!reg.Flush()) return true;
        for (const std::string& path : {IniFileOf(CurrentDir), IniFileOf(ProgramDir)}) {
            platform::IniFile old(path);
            if (old.FileExists()) old.RemoveFile();
        }
        return true;
    } catch (...) {
        return true;
    }
}

bool ClearStoredSettings() {
    try {
        if (StoreMode == "notsave") return false;
        if (StoreMode == "registr") {
            platform::Registry reg;
            reg.DeleteKey(StoreRegistryKey());
            RemoveEmptyMakerKey(reg);
        } else if (StoreMode == "current") {
            platform::IniFile(IniFileOf(CurrentDir)).RemoveFile();
        } else if (StoreMode == "applica") {
            platform::IniFile(IniFileOf(ProgramDir)).RemoveFile();
        }
        return true;
    } catch (...) {
        return true;
    }
}
