// Loading settings from an arbitrary INI or registry file (the first byte chooses which),
// every key of the settings table read with its type and range as the start reads it, then
// written back as the exit writes it. Besides memory errors, undefined behaviour and slow inputs
// (the runs have a per-input time limit) it checks that every loaded value is in its range and that
// what was written reads back the same.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScratchDir.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "store/StorePlace.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void CheckRanges(const StoredSettings& s) {
    for (int limit : {s.WordsT, s.LinesT, s.SimvolT})
        Check(limit >= 1);
    Check(s.Ravnen_Status >= 0 && s.Ravnen_Status <= 3);
    Check(s.Regim_skrol == 0 || s.Regim_skrol == 1);
    Check(s.FileString >= 0 && s.FileString <= 9);
    for (int colour : {s.FonColor, s.FontColor})
        Check(colour >= 0 && colour <= 0xFFFFFF);
    Check(s.Spid >= 120 && s.Spid <= 60000);
    Check(s.PreviousFilePozic >= 0 && s.PreviousFileWWord >= 0);
    Check(s.TimePrevedSeans >= 0);
    Check(s.FontCharset >= 0 && s.FontCharset <= 0xFF);
    Check(s.accelerationInterval >= 1 && s.accelerationInterval <= 32000);
}

// Strings the store cannot hold as they are (a line break in an INI file) are not written.
bool Storable(TRegOrIni& store, const StoredSettings& s) {
    for (const SettingRow& row : settingstable::Rows()) {
        if (const auto* field = std::get_if<std::string StoredSettings::*>(&row.field))
            if (!store.CanStoreString(row.section, row.key, s.**field)) return false;
    }
    return true;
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
    storePlace().SetMode(registry ? StoreMode::registr : StoreMode::current);
    storePlace().SetCurrentDir(dir.substr(0, dir.size() - 1));

    StoredSettings loaded;
    bool written = false;
    {
        TRegOrIni store;
        loaded = settingstable::Load(store);
        CheckRanges(loaded);
        loaded.SaveStat = true;
        if (Storable(store, loaded)) {
            settingstable::Save(store, loaded, {true, true, true});
            written = true;
        }
    }
    if (written) {
        TRegOrIni again;
        Check(settingstable::Load(again) == loaded);
    }
    storePlace().SetMode(StoreMode::unset);
    return 0;
}
