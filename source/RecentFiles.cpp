/*
 * Keeps the recent documents in the store and works out the File menu's paths from them. An update
 * loads the list, inserts the current document, drops duplicates and saves; Insert must come
 * before RemoveDuplicates, which then drops the document's older entry lower down. Between updates
 * WritePosition rewrites entry 0's numbers directly in the store, guarded by a flag shared across
 * the process.
 */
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
    // Moving from the back keeps each entry from being overwritten before it has moved; the old
    // entry 10 is lost.
    std::move_backward(Entries.begin(), Entries.end() - 1, Entries.end());
    Entries[0] = current;
}

// Reopening the document at entry 4 shows why the list has a spare place: Insert pushes entry 9 to
// 10 and the old copy to 5, and dropping that copy brings 10 back to 9.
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
    // The highest index reached is 1 + 8 = 9, so the spare entry 10 is never shown; a fileString
    // of zero or less gives no paths.
    for (int k = 0; k < MenuItems && k < fileString; ++k) {
        const std::string& path = Entries[first + k].Path;
        if (path.empty()) break;
        paths.push_back(path);
    }
    return paths;
}

void List::Save(TRegOrIni& store, int fileString) const {
    // Entry 0 is never trimmed, whatever a damaged FileString says; entries beyond the kept
    // number are not written, only deleted. Every kept entry is written whole, so a commit
    // that meets another instance's list never pairs one path with another's position.
    const int kept = std::clamp(fileString, 0, MenuItems);
    for (int n = 0; n <= kept; ++n) {
        const Entry& e = Entries[n];
        store.WriteString(Section, Key(PathKey, n), e.Path);
        store.WriteInt64(Section, Key(PozicKey, n), e.Pozic);
        store.WriteInt64(Section, Key(WWordKey, n), e.WWord);
        store.WriteInteger(Section, Key(KodKey, n), e.Kod);
    }
    // With fileString 3, entries 0 to 3 are written and the keys numbered 4 to 9 deleted.
    for (int n = kept + 1; n <= MenuItems; ++n) {
        for (const char* base : {PathKey, PozicKey, WWordKey, KodKey})
            store.DeleteValue(Section, Key(base, n));
    }
}

bool Storable(const TRegOrIni& store, const std::string& path) {
    return store.CanStoreString(Section, PathKey, path);
}

namespace {

bool& currentListed() {
    // True until first set, so positions are written to entry 0 even before any document has been
    // opened.
    static bool listed = true;
    return listed;
}

} // namespace

void SetCurrentListed(bool listed) {
    currentListed() = listed;
}

bool CurrentListed() {
    return currentListed();
}

// Reads the store itself, not a loaded List. Entry 0 is not searched, so 0 can mean none; an empty
// path matches a missing key.
int FindEntryNumber(TRegOrIni& store, const std::string& path) {
    for (int n = MenuItems; n >= 1; --n)
        if (store.ReadString(Section, Key(PathKey, n), "") == path) return n;
    return 0;
}

void WritePosition(TRegOrIni& store, std::int64_t pozic, std::int64_t wword, std::int32_t kod) {
    if (!CurrentListed()) return;
    store.WriteInt64(Section, PozicKey, pozic);
    store.WriteInt64(Section, WWordKey, wword);
    store.WriteInteger(Section, KodKey, kod);
}

} // namespace recent
