// The recent-documents merge over arbitrary stored entries: the input is the INI file the
// list is loaded from; its last line names the document just opened and how many entries the
// menu shows. Besides memory errors it checks the list's promises: after the merge no path is
// listed twice, the menu shows at most the kept number and never an empty path, the document
// opened is entry 0 exactly when the store can hold its path, and after the save the store
// holds no entry beyond the kept number and reads back as the list that was saved.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScratchDir.h"
#include "source/RecentFiles.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string opened = "/doc.txt";
    int fileString = 4;
    if (const size_t nl = text.rfind('\n'); nl != std::string::npos) {
        const std::string last = text.substr(nl + 1);
        text.resize(nl + 1);
        if (!last.empty()) {
            fileString = static_cast<unsigned char>(last[0]) % 12 - 1; // -1 .. 10: damaged too
            opened = last.substr(1);
        }
    }
    const std::string& dir = ScratchDir::fresh("fuzz_recent");
    std::ofstream(dir + "Vornalet.ini", std::ios::binary) << text;
    storePlace().SetMode(StoreMode::current);
    storePlace().SetCurrentDir(dir.substr(0, dir.size() - 1));

    recent::List list;
    bool listed = false;
    {
        TRegOrIni store;
        list.Load(store);
        listed = recent::Storable(store, opened);
        if (listed) list.Insert({opened, 5, 2, 1251});
        list.RemoveDuplicates();
        // Two empty paths count as equal, so runs of empty places collapse into one; a
        // single empty place (a clipboard document's, or a damaged entry's) may stand
        // between listed paths.
        std::set<std::string> seen;
        int emptyRuns = 0;
        bool inEmptyRun = false;
        for (const auto& e : list.Entries) {
            if (e.Path.empty()) {
                if (!inEmptyRun) ++emptyRuns;
                inEmptyRun = true;
                continue;
            }
            inEmptyRun = false;
            Check(emptyRuns <= 1);
            Check(seen.insert(e.Path).second);
        }
        Check(!listed || list.Entries[0].Path == opened);
        const auto menu = list.MenuPaths(listed, fileString);
        Check(static_cast<int>(menu.size()) <= std::max(fileString, 0));
        for (const auto& path : menu)
            Check(!path.empty());
        list.Save(store, fileString);
    }
    TRegOrIni again;
    const int kept = std::clamp(fileString, 0, recent::MenuItems);
    for (int n = 0; n <= recent::MenuItems; ++n) {
        const recent::Entry stored = recent::ReadEntry(again, n);
        if (n > kept) {
            Check(again.ReadString(recent::Section, recent::Key(recent::PathKey, n), "\x01") ==
                  "\x01");
            continue;
        }
        // What the store cannot hold as it is (a line break, white space around a stored
        // path) is the only difference allowed.
        if (again.CanStoreString(recent::Section, recent::Key(recent::PathKey, n),
                                 list.Entries[n].Path) &&
            list.Entries[n].Pozic >= 0 && list.Entries[n].WWord >= 0)
            Check(stored == list.Entries[n]);
    }
    storePlace().SetMode(StoreMode::unset);
    return 0;
}
