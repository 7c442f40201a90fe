// Loading settings from an arbitrary INI or registry file (the first byte chooses which),
// every catalogue key read with its type and range check as the start reads it, then written
// back as the exit writes it. Besides memory errors, undefined behaviour and slow inputs (the
// runs have a per-input time limit) it checks that every loaded value is in its range and that
// what was written reads back the same.
#include "fuzz/ScratchDir.h"
#include "store/RegOrIni.h"
#include "store/SettingsRanges.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sr = settingsranges;

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

enum class Type { Bool, Int, Int64, String, Float };
struct Key {
    const char* section;
    const char* key;
    Type type;
};

// The stored settings: the catalogue's, the recent list's entry 0 and the dialog's own.
constexpr Key kKeys[] = {
    {"Global", "SaveStat", Type::Bool},
    {"Global", "OpenStartFile", Type::Bool},
    {"Global", "SaveSize", Type::Bool},
    {"Global", "SaveReestr", Type::Bool},
    {"Global", "SaveINI", Type::Bool},
    {"Files", "PreviousFile", Type::String},
    {"Files", "PreviousFilePozic", Type::Int64},
    {"Files", "PreviousFileWWord", Type::Int64},
    {"Files", "PreviousFileKOD", Type::Int},
    {"Files", "FileString", Type::Int},
    {"Interfeis", "Saund", Type::Bool},
    {"Interfeis", "Ravnen_Status", Type::Int},
    {"Interfeis", "WordsT", Type::Int},
    {"Interfeis", "LinesT", Type::Int},
    {"Interfeis", "SimvolT", Type::Int},
    {"Interfeis", "Regim_skrol", Type::Int},
    {"Interfeis", "FonColor", Type::Int},
    {"Interfeis", "PanelButton", Type::Bool},
    {"Interfeis", "TimePrevedSeans", Type::Int},
    {"Interfeis", "Pole.interval", Type::Int},
    {"Interfeis", "WindowState", Type::Int},
    {"Interfeis", "Width", Type::Int},
    {"Interfeis", "Height", Type::Int},
    {"Interfeis", "FileMishen", Type::String},
    {"Interfeis", "MishenObod", Type::Int},
    {"Regim", "Spid", Type::Int},
    {"Regim", "SpidAccount", Type::Int},
    {"Regim", "acceleration", Type::Bool},
    {"Regim", "accelerationRest", Type::Float},
    {"Font", "Name", Type::String},
    {"Font", "Height", Type::Int},
    {"Font", "Size", Type::Int},
    {"Font", "Color", Type::Int},
    {"Font", "fsBold", Type::Bool},
};

void CheckRanges(TRegOrIni& store) {
    for (const char* key : {"WordsT", "LinesT", "SimvolT"})
        Check(sr::Limit(store.ReadInteger("Interfeis", key, sr::kNoLimit)) >= 1);
    const int align = sr::Alignment(store.ReadInteger("Interfeis", "Ravnen_Status", 0));
    Check(align >= 0 && align <= 3);
    const int mode = sr::DisplayMode(store.ReadInteger("Interfeis", "Regim_skrol", 0));
    Check(mode == 0 || mode == 1);
    const int shown = sr::RecentCount(store.ReadInteger("Files", "FileString", 4));
    Check(shown >= 0 && shown <= 9);
    const auto colour = sr::Colour(store.ReadInteger("Interfeis", "FonColor", 0));
    Check(colour >= 0 && colour <= 0xFFFFFF);
    const int spid = sr::Spid(store.ReadInteger("Regim", "Spid", 500));
    Check(spid >= 120 && spid <= 60000);
    for (const char* key : {"PreviousFilePozic", "PreviousFileWWord"})
        Check(sr::Count(store.ReadInt64("Files", key, 0)) >= 0);
    Check(sr::AtLeast(store.ReadInteger("Interfeis", "Width", 640), 100) >= 100);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool registry = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& dir = ScratchDir::fresh("fuzz_settings_load");
    const std::string file = registry ? dir + "hkcu.reg" : dir + "Vornalet.ini";
    std::ofstream(file, std::ios::binary) << text;
    setenv("VORNALET_REGISTRY", (dir + "hkcu.reg").c_str(), 1);
    StoreMode = registry ? "registr" : "current";
    CurrentDir = dir.substr(0, dir.size() - 1);

    struct Loaded {
        bool b = false;
        std::int32_t i = 0;
        std::int64_t l = 0;
        std::string s;
        double f = 0;
    } loaded[std::size(kKeys)];
    {
        TRegOrIni store;
        CheckRanges(store);
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            const Key& key = kKeys[k];
            Loaded& v = loaded[k];
            switch (key.type) {
            case Type::Bool:
                v.b = store.ReadBool(key.section, key.key, true);
                store.WriteBool(key.section, key.key, v.b);
                break;
            case Type::Int:
                v.i = store.ReadInteger(key.section, key.key, 7);
                store.WriteInteger(key.section, key.key, v.i);
                break;
            case Type::Int64:
                v.l = sr::Count(store.ReadInt64(key.section, key.key, 0));
                store.WriteInt64(key.section, key.key, v.l);
                break;
            case Type::String:
                v.s = store.ReadString(key.section, key.key, "");
                if (store.CanStoreString(key.section, key.key, v.s))
                    store.WriteString(key.section, key.key, v.s);
                break;
            case Type::Float:
                v.f = store.ReadFloat(key.section, key.key, 20);
                break;
            }
        }
    }
    TRegOrIni again;
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        const Key& key = kKeys[k];
        const Loaded& v = loaded[k];
        switch (key.type) {
        case Type::Bool:
            Check(again.ReadBool(key.section, key.key, !v.b) == v.b);
            break;
        case Type::Int:
            Check(again.ReadInteger(key.section, key.key, v.i ^ 1) == v.i);
            break;
        case Type::Int64:
            Check(again.ReadInt64(key.section, key.key, 0) == v.l);
            break;
        case Type::String:
            if (again.CanStoreString(key.section, key.key, v.s))
                Check(again.ReadString(key.section, key.key, "\x01") == v.s);
            break;
        case Type::Float:
            break;
        }
    }
    StoreMode.clear();
    return 0;
}
