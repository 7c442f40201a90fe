#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace store {
class IniFile;
class Registry;
} // namespace store

// The settings store. Settings live in one place per run (store/StorePlace.h): an INI file,
// the registry, or nowhere. The first TRegOrIni of a run decides which; later objects bind to
// that place without deciding again.
//
// A store object keeps one view of its file: the first access reads it once, writes and
// deletes apply in memory (reads see them), and the object's end commits them as one atomic
// rewrite (nothing when nothing changed). Objects of one process on one file share the view;
// a store::StoreBatch around a group of objects makes the group one commit.

extern const std::string MakerName;   // "Tarvik"
extern const std::string ProgramName; // "Vornalet"

// The INI file of a directory: the directory, '/', "Vornalet.ini".
std::string IniFileOf(const std::string& dir);
// Software\Tarvik\Vornalet.
std::string StoreRegistryKey();

class TRegOrIni {
public:
    TRegOrIni();
    virtual ~TRegOrIni();
    TRegOrIni(const TRegOrIni&) = delete;
    TRegOrIni& operator=(const TRegOrIni&) = delete;

    // No operation throws and none reports failure: a write that cannot be done is dropped,
    // a read that cannot be done returns Default.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
        (this->*WriteStringSlot)(Section, Key, Value);
    }
    void WriteInteger(const std::string& Section, const std::string& Key, std::int32_t Value) {
        (this->*WriteIntegerSlot)(Section, Key, Value);
    }
    void WriteBool(const std::string& Section, const std::string& Key, bool Value) {
        (this->*WriteBoolSlot)(Section, Key, Value);
    }
    // Values of 2^31 and more are kept as Key = v mod 2^31 and Key + "__Int64" = v div 2^31.
    void WriteInt64(const std::string& Section, const std::string& Key, std::int64_t Value) {
        (this->*WriteInt64Slot)(Section, Key, Value);
    }
    void WriteFloat(const std::string& Section, const std::string& Key, double Value) {
        (this->*WriteFloatSlot)(Section, Key, Value);
    }
    double ReadFloat(const std::string& Section, const std::string& Key, double Default) {
        return (this->*ReadFloatSlot)(Section, Key, Default);
    }
    std::int32_t ReadInteger(const std::string& Section, const std::string& Key,
                             std::int32_t Default) {
        return (this->*ReadIntegerSlot)(Section, Key, Default);
    }
    std::int64_t ReadInt64(const std::string& Section, const std::string& Key,
                           std::int64_t Default) {
        return (this->*ReadInt64Slot)(Section, Key, Default);
    }
    bool ReadBool(const std::string& Section, const std::string& Key, bool Default) {
        return (this->*ReadBoolSlot)(Section, Key, Default);
    }
    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& Default) {
        return (this->*ReadStringSlot)(Section, Key, Default);
    }
    // Removes Key and Key + "__Int64" where present.
    void DeleteValue(const std::string& Section, const std::string& Key) {
        (this->*DeleteValueSlot)(Section, Key);
    }
    // Whether a string written under these names reads back unchanged (the INI file cannot
    // hold a line break, nor whitespace around a value). A store that keeps nothing keeps
    // every value equally well.
    bool CanStoreString(const std::string& Section, const std::string& Key,
                        const std::string& Value) const;

    std::string IniPath;
    std::string RegPath;
    std::unique_ptr<store::Registry> Reg; // mode registr only
    std::unique_ptr<store::IniFile> Ini;  // modes current and applica only

private:
    using S = const std::string&;
    void (TRegOrIni::*WriteStringSlot)(S, S, S);
    void (TRegOrIni::*WriteIntegerSlot)(S, S, std::int32_t);
    void (TRegOrIni::*WriteBoolSlot)(S, S, bool);
    void (TRegOrIni::*WriteInt64Slot)(S, S, std::int64_t);
    void (TRegOrIni::*WriteFloatSlot)(S, S, double);
    double (TRegOrIni::*ReadFloatSlot)(S, S, double);
    std::int32_t (TRegOrIni::*ReadIntegerSlot)(S, S, std::int32_t);
    std::int64_t (TRegOrIni::*ReadInt64Slot)(S, S, std::int64_t);
    bool (TRegOrIni::*ReadBoolSlot)(S, S, bool);
    std::string (TRegOrIni::*ReadStringSlot)(S, S, S);
    void (TRegOrIni::*DeleteValueSlot)(S, S);

    void BindIni();
    void BindRegistry();
    void BindNothing();

    void IniWriteString(S section, S key, S value);
    void IniWriteInteger(S section, S key, std::int32_t value);
    void IniWriteBool(S section, S key, bool value);
    void IniWriteInt64(S section, S key, std::int64_t value);
    void IniWriteFloat(S section, S key, double value);
    double IniReadFloat(S section, S key, double def);
    std::int32_t IniReadInteger(S section, S key, std::int32_t def);
    std::int64_t IniReadInt64(S section, S key, std::int64_t def);
    bool IniReadBool(S section, S key, bool def);
    std::string IniReadString(S section, S key, S def);
    void IniDeleteValue(S section, S key);

    void RegWriteString(S section, S key, S value);
    void RegWriteInteger(S section, S key, std::int32_t value);
    void RegWriteBool(S section, S key, bool value);
    void RegWriteInt64(S section, S key, std::int64_t value);
    void RegWriteFloat(S section, S key, double value);
    double RegReadFloat(S section, S key, double def);
    std::int32_t RegReadInteger(S section, S key, std::int32_t def);
    std::int64_t RegReadInt64(S section, S key, std::int64_t def);
    bool RegReadBool(S section, S key, bool def);
    std::string RegReadString(S section, S key, S def);
    void RegDeleteValue(S section, S key);

    void NoWriteString(S, S, S) {}
    void NoWriteInteger(S, S, std::int32_t) {}
    void NoWriteBool(S, S, bool) {}
    void NoWriteInt64(S, S, std::int64_t) {}
    void NoWriteFloat(S, S, double) {}
    double NoReadFloat(S, S, double def) { return def; }
    std::int32_t NoReadInteger(S, S, std::int32_t def) { return def; }
    std::int64_t NoReadInt64(S, S, std::int64_t def) { return def; }
    bool NoReadBool(S, S, bool def) { return def; }
    std::string NoReadString(S, S, S def) { return def; }
    void NoDeleteValue(S, S) {}

    std::string SectionKey(S section) const { return RegPath + "\\" + section; }
};

class StorePlace;
// Can the INI file of the place's current directory (true) or program directory (false) be
// written? Leaves no file.
bool TestIniPlace(const StorePlace& place, bool InCurrentDir);
// Can Software\Tarvik\Vornalet be written? Leaves no key behind.
bool TestRegistryPlace();
