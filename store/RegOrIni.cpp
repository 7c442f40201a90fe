/*
 * Gives settings one read and write interface over an INI file, the registry or nothing. The
 * constructor lets the shared StorePlace settle the mode, opens the matching backend and points a
 * set of member-function slots at its methods; the public reads and writes go through those slots
 * with no further test of the mode. Backend methods run inside Guarded, so an exception becomes a
 * dropped write or the caller's default. Both backends split large 64-bit integers over two keys
 * in the same way.
 */
#include "store/RegOrIni.h"

#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "store/IniFile.h"
#include "store/Registry.h"
#include "store/StorePlace.h"
#include "text/Text.h"

#include <utility>

// Both names are part of where settings are stored, so changing one leaves earlier values behind
// under the old name. RegistryFilePath spells its folder out itself and does not follow MakerName.
const std::string MakerName = "Tarvik";
const std::string ProgramName = "Vornalet";

namespace {

constexpr std::int64_t kHalf = 2147483648LL; // 2^31
// Appended to a key to name the high part; renaming it would orphan the high parts already stored,
// and large values would read back as their low part.
const std::string kHighSuffix = "__Int64";

// Runs a store access; a failure of the platform gives the fallback.
template <typename F, typename R>
R Guarded(F f, R fallback) {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void Guarded(F f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

std::string IniFileOf(const std::string& dir) {
    std::string path = dir;
    // "/a" and "/a/" both give "/a/Vornalet.ini"; an empty directory gives "/Vornalet.ini" in the
    // root.
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path + ProgramName + ".ini";
}

std::string StoreRegistryKey() {
    return "Software\\" + MakerName + "\\" + ProgramName;
}

TRegOrIni::TRegOrIni() {
    // The slots get a target before the place is consulted; calling through an unset member
    // pointer would be undefined behaviour.
    BindNothing();
    if (RegPath.empty()) RegPath = StoreRegistryKey();
    StorePlace& place = storePlace();
    try {
        place.DecideIfUnset();
    } catch (...) {
        // The decision guards each of its steps; whatever escapes leaves the mode as it is.
    }
    try {
        const StoreMode mode = place.Mode();
        if (mode == StoreMode::current || mode == StoreMode::applica) {
            IniPath = place.ModeIniFile();
            // Opened before its slots are bound, because the Ini methods dereference this pointer
            // unchecked, and a null pointer raises no exception that Guarded could catch.
            Ini = std::make_unique<store::IniFile>(IniPath, store::IniFile::Commit::AtEnd);
            BindIni();
        } else if (mode == StoreMode::registr) {
            Reg = std::make_unique<store::Registry>(store::RegistryFilePath(),
                                                    store::Registry::Commit::AtEnd);
            BindRegistry();
        } else if (mode != StoreMode::notsave && place.FirstGaveUp()) {
            // Reached with a mode other than the four tested above, so the slots stay on the No
            // methods: this object reads defaults and drops writes.
            platform::messages().show(
                cp1251::fromQString(QString::fromUtf8("Ну все, не сохраню настройки")),
                platform::MsgKind::Information);
        }
    } catch (...) {
        // The exception may come after a pointer was set, so both are cleared and the slots go
        // back to the No methods; otherwise CanStoreString could still answer for an INI file that
        // is not in use.
        Ini.reset();
        Reg.reset();
        BindNothing();
    }
}

// Defaulted here, where IniFile and Registry are complete types; the header declares them only by
// name, and unique_ptr needs the full type to delete.
TRegOrIni::~TRegOrIni() = default;

bool TRegOrIni::CanStoreString(const std::string& Section, const std::string& Key,
                               const std::string& Value) const {
    if (Ini) return store::IniDocument::storable(Section, Key, Value);
    return true;
}

void TRegOrIni::BindIni() {
    WriteStringSlot = &TRegOrIni::IniWriteString;
    WriteIntegerSlot = &TRegOrIni::IniWriteInteger;
    WriteBoolSlot = &TRegOrIni::IniWriteBool;
    WriteInt64Slot = &TRegOrIni::IniWriteInt64;
    WriteFloatSlot = &TRegOrIni::IniWriteFloat;
    ReadFloatSlot = &TRegOrIni::IniReadFloat;
    ReadIntegerSlot = &TRegOrIni::IniReadInteger;
    ReadInt64Slot = &TRegOrIni::IniReadInt64;
    ReadBoolSlot = &TRegOrIni::IniReadBool;
    ReadStringSlot = &TRegOrIni::IniReadString;
    DeleteValueSlot = &TRegOrIni::IniDeleteValue;
}

void TRegOrIni::BindRegistry() {
    WriteStringSlot = &TRegOrIni::RegWriteString;
    WriteIntegerSlot = &TRegOrIni::RegWriteInteger;
    WriteBoolSlot = &TRegOrIni::RegWriteBool;
    WriteInt64Slot = &TRegOrIni::RegWriteInt64;
    WriteFloatSlot = &TRegOrIni::RegWriteFloat;
    ReadFloatSlot = &TRegOrIni::RegReadFloat;
    ReadIntegerSlot = &TRegOrIni::RegReadInteger;
    ReadInt64Slot = &TRegOrIni::RegReadInt64;
    ReadBoolSlot = &TRegOrIni::RegReadBool;
    ReadStringSlot = &TRegOrIni::RegReadString;
    DeleteValueSlot = &TRegOrIni::RegDeleteValue;
}

void TRegOrIni::BindNothing() {
    WriteStringSlot = &TRegOrIni::NoWriteString;
    WriteIntegerSlot = &TRegOrIni::NoWriteInteger;
    WriteBoolSlot = &TRegOrIni::NoWriteBool;
    WriteInt64Slot = &TRegOrIni::NoWriteInt64;
    WriteFloatSlot = &TRegOrIni::NoWriteFloat;
    ReadFloatSlot = &TRegOrIni::NoReadFloat;
    ReadIntegerSlot = &TRegOrIni::NoReadInteger;
    ReadInt64Slot = &TRegOrIni::NoReadInt64;
    ReadBoolSlot = &TRegOrIni::NoReadBool;
    ReadStringSlot = &TRegOrIni::NoReadString;
    DeleteValueSlot = &TRegOrIni::NoDeleteValue;
}

// INI variant: every call goes to the file.

void TRegOrIni::IniWriteString(S section, S key, S value) {
    Guarded([&] { Ini->WriteString(section, key, value); });
}

void TRegOrIni::IniWriteInteger(S section, S key, std::int32_t value) {
    Guarded([&] { Ini->WriteInteger(section, key, value); });
}

void TRegOrIni::IniWriteBool(S section, S key, bool value) {
    Guarded([&] { Ini->WriteBool(section, key, value); });
}

void TRegOrIni::IniWriteInt64(S section, S key, std::int64_t value) {
    Guarded([&] {
        // Two 32-bit integers carry the value: 5000000000 is stored as 705032704 under key and 2
        // under key__Int64, since 2 * 2147483648 + 705032704 = 5000000000.
        if (value >= kHalf) {
            Ini->WriteInteger(section, key, static_cast<std::int32_t>(value % kHalf));
            Ini->WriteInteger(section, key + kHighSuffix, static_cast<std::int32_t>(value / kHalf));
        } else {
            Ini->WriteInteger(section, key, static_cast<std::int32_t>(value));
            // A high part left from an earlier large value would be added on the next read: 7
            // written after 5000000000 would come back as 4294967303.
            Ini->DeleteKey(section, key + kHighSuffix);
        }
    });
}

void TRegOrIni::IniWriteFloat(S section, S key, double value) {
    Guarded([&] { Ini->WriteFloat(section, key, value); });
}

double TRegOrIni::IniReadFloat(S section, S key, double def) {
    return Guarded([&] { return Ini->ReadFloat(section, key, def); }, def);
}

std::int32_t TRegOrIni::IniReadInteger(S section, S key, std::int32_t def) {
    return Guarded([&] { return Ini->ReadInteger(section, key, def); }, def);
}

std::int64_t TRegOrIni::IniReadInt64(S section, S key, std::int64_t def) {
    return Guarded(
        [&]() -> std::int64_t {
            auto lowText = Ini->Value(section, key);
            std::int64_t low = def;
            if (lowText) {
                auto parsed = store::ParseInt32(*lowText);
                // Text that is no 32-bit integer gives def for the whole value; the same goes for
                // the high part below, so a damaged half is not combined with an intact one.
                if (!parsed) return def;
                low = *parsed;
            }
            auto highText = Ini->Value(section, key + kHighSuffix);
            // No high part means the value was stored under one key; if the low part is missing
            // too, low still holds def.
            if (!highText) return low;
            auto high = store::ParseInt32(*highText);
            if (!high) return def;
            return low + static_cast<std::int64_t>(*high) * kHalf;
        },
        def);
}

bool TRegOrIni::IniReadBool(S section, S key, bool def) {
    return Guarded([&] { return Ini->ReadBool(section, key, def); }, def);
}

std::string TRegOrIni::IniReadString(S section, S key, S def) {
    return Guarded([&] { return Ini->ReadString(section, key, def); }, def);
}

void TRegOrIni::IniDeleteValue(S section, S key) {
    Guarded([&] {
        // The high part goes too, or a later IniReadInt64 would build a value from def and the
        // leftover.
        Ini->DeleteKey(section, key);
        Ini->DeleteKey(section, key + kHighSuffix);
    });
}

// Registry variant: a write creates the section's sub-key when needed; a read of a missing
// sub-key or value, or of a value of another type, returns the default.

void TRegOrIni::RegWriteString(S section, S key, S value) {
    Guarded([&] { Reg->SetValue(SectionKey(section), store::RegValue::String(key, value)); });
}

void TRegOrIni::RegWriteInteger(S section, S key, std::int32_t value) {
    // Stored as the unsigned bit pattern and cast back on reading: -1 becomes 0xffffffff and
    // returns as -1.
    Guarded([&] {
        Reg->SetValue(SectionKey(section),
                      store::RegValue::Dword(key, static_cast<std::uint32_t>(value)));
    });
}

void TRegOrIni::RegWriteBool(S section, S key, bool value) {
    // A bool converts to 1 or 0; RegReadBool takes any non-zero number as true.
    Guarded([&] { Reg->SetValue(SectionKey(section), store::RegValue::Dword(key, value)); });
}

void TRegOrIni::RegWriteInt64(S section, S key, std::int64_t value) {
    Guarded([&] {
        // Same split and same key names as IniWriteInt64, so a value copied key by key between the
        // two stores still reads back.
        if (value >= kHalf) {
            RegWriteInteger(section, key, static_cast<std::int32_t>(value % kHalf));
            RegWriteInteger(section, key + kHighSuffix, static_cast<std::int32_t>(value / kHalf));
        } else {
            RegWriteInteger(section, key, static_cast<std::int32_t>(value));
            Reg->DeleteValue(SectionKey(section), key + kHighSuffix);
        }
    });
}

void TRegOrIni::RegWriteFloat(S section, S key, double value) {
    Guarded([&] { Reg->SetValue(SectionKey(section), store::RegValue::Double(key, value)); });
}

double TRegOrIni::RegReadFloat(S section, S key, double def) {
    return Guarded(
        [&] {
            auto v = Reg->Value(SectionKey(section), key);
            return v ? v->asDouble().value_or(def) : def;
        },
        def);
}

std::int32_t TRegOrIni::RegReadInteger(S section, S key, std::int32_t def) {
    return Guarded(
        [&] {
            auto v = Reg->Value(SectionKey(section), key);
            auto d = v ? v->asDword() : std::nullopt;
            return d ? static_cast<std::int32_t>(*d) : def;
        },
        def);
}

std::int64_t TRegOrIni::RegReadInt64(S section, S key, std::int64_t def) {
    return Guarded(
        [&]() -> std::int64_t {
            auto v = Reg->Value(SectionKey(section), key);
            std::int64_t low = def;
            if (v) {
                auto d = v->asDword();
                if (!d) return def;
                // Through int32_t first, so that a stored 0xffffffff widens to -1 and not to
                // 4294967295.
                low = static_cast<std::int32_t>(*d);
            }
            auto h = Reg->Value(SectionKey(section), key + kHighSuffix);
            if (!h) return low;
            auto high = h->asDword();
            if (!high) return def;
            return low + static_cast<std::int64_t>(static_cast<std::int32_t>(*high)) * kHalf;
        },
        def);
}

bool TRegOrIni::RegReadBool(S section, S key, bool def) {
    return Guarded(
        [&] {
            auto v = Reg->Value(SectionKey(section), key);
            auto d = v ? v->asDword() : std::nullopt;
            return d ? *d != 0 : def;
        },
        def);
}

std::string TRegOrIni::RegReadString(S section, S key, S def) {
    return Guarded(
        [&] {
            auto v = Reg->Value(SectionKey(section), key);
            // Numbers are not turned into text: a DWORD under this key yields def.
            return (v && v->type == store::REG_SZ) ? v->data : def;
        },
        def);
}

void TRegOrIni::RegDeleteValue(S section, S key) {
    Guarded([&] {
        Reg->DeleteValue(SectionKey(section), key);
        Reg->DeleteValue(SectionKey(section), key + kHighSuffix);
    });
}
