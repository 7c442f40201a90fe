#include "source/RecentFiles.h"

#include "store/RegOrIni.h"

#include <algorithm>
#include <cstdint>

namespace recent {

std::string Key(const char* base, int n) {
    return n == 0 ? std::string(base) : base + std::to_string(n);
}

Entry ReadEntry(TRegOrIni& store, int n) {
    Entry e;
    e.Path = store.ReadString(Section, Key(PathKey, n), "");
    e.Pozic = store.ReadInt64(Section, Key(PozicKey, n), 0);
    e.WWord = store.ReadInt64(Section, Key(WWordKey, n), 0);
    e.Kod = store.ReadInteger(Section, Key(KodKey, n), 0);
    return e;
}

void List::Load(TRegOrIni& store) {
    for (int n = 0; n < Size; ++n)
        Entries[n] = ReadEntry(store, n);
}

void List::Insert(const Entry& current) {
    if (current.Path == Entries[0].Path) return;
    std::move_backward(Entries.begin(), Entries.end() - 1, Entries.end());
    Entries[0] = current;
}

void List::RemoveDuplicates() {
    std::array<Entry, Size> kept{};
    int count = 0;
    for (const Entry& e : Entries) {
        const auto seen = std::find_if(kept.begin(), kept.begin() + count,
                                       [&](const Entry& k) { return k.Path == e.Path; });
        if (seen == kept.begin() + count) kept[count++] = e;
    }
    Entries = kept;
}

std::vector<std::string> List::MenuPaths(bool opened, int fileString) const {
    std::vector<std::string> paths;
    const int first = opened ? 1 : 0;
    for (int k = 0; k < MenuItems && k < fileString; ++k) {
        const std::string& path = Entries[first + k].Path;
        if (path.empty()) break;
        paths.push_back(path);
    }
    return paths;
}

namespace {

// Every store write replaces the file on disk, so a key that already holds its value is not
// written again: the store ends the same, and an update that changes nothing writes nothing.
// (Deleting a key that is not there writes nothing either.) A key holds a value when two
// reads with different defaults both give it.
void putString(TRegOrIni& store, const std::string& key, const std::string& value) {
    if (store.ReadString(Section, key, "\x01") != value ||
        store.ReadString(Section, key, "") != value)
        store.WriteString(Section, key, value);
}

void putInt64(TRegOrIni& store, const std::string& key, std::int64_t value) {
    if (store.ReadInt64(Section, key, -1) != value || store.ReadInt64(Section, key, -2) != value)
        store.WriteInt64(Section, key, value);
}

void putInteger(TRegOrIni& store, const std::string& key, std::int32_t value) {
    if (store.ReadInteger(Section, key, -1) != value ||
        store.ReadInteger(Section, key, -2) != value)
        store.WriteInteger(Section, key, value);
}

} // namespace

void List::Save(TRegOrIni& store, int fileString) const {
    for (int n = 0; n <= MenuItems; ++n) {
        const Entry& e = Entries[n];
        putString(store, Key(PathKey, n), e.Path);
        putInt64(store, Key(PozicKey, n), e.Pozic);
        putInt64(store, Key(WWordKey, n), e.WWord);
        putInteger(store, Key(KodKey, n), e.Kod);
    }
    // Entry 0 is never trimmed, whatever a damaged FileString says.
    for (int n = std::max(fileString + 1, 1); n <= MenuItems; ++n) {
        for (const char* base : {PathKey, PozicKey, WWordKey, KodKey})
            store.DeleteValue(Section, Key(base, n));
    }
}

int FindEntryNumber(TRegOrIni& store, const std::string& path) {
    for (int n = MenuItems; n >= 1; --n)
        if (store.ReadString(Section, Key(PathKey, n), "") == path) return n;
    return 0;
}

void WritePosition(TRegOrIni& store, std::int64_t pozic, std::int64_t wword, std::int32_t kod) {
    store.WriteInt64(Section, PozicKey, pozic);
    store.WriteInt64(Section, WWordKey, wword);
    store.WriteInteger(Section, KodKey, kod);
}

} // namespace recent
