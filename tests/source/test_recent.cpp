/*
 * Exercises the recent-documents list in memory and in the settings store, then the size panel,
 * the window caption and the lookup of dropped file names. The list tests build lists whose
 * entries carry different numbers, so a moved or overwritten entry shows, and compare paths over
 * the full list length. The store tests save through one TRegOrIni object and load through
 * another, so values have to pass through the store itself. Their fixture must have set up its
 * directory and store place before a TRegOrIni is opened.
 */
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/DocumentTexts.h"
#include "source/DroppedFile.h"
#include "source/RecentFiles.h"
#include "store/RegOrIni.h"
#include "tests/TestEnv.h"
#include "tests/support/StorePlace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using recent::Entry;
using recent::List;

// A list whose entries carry the given paths, each with distinct position values.
List listOf(std::initializer_list<const char*> paths) {
    List list;
    int n = 0;
    for (const char* p : paths) {
        // The second path gets 101, 11 and 1251. An empty path gets code page 0 but keeps its
        // other numbers, so it does not equal Entry{}. There is no bounds check: pass at most
        // List::Size paths.
        list.Entries[n] = {p, 100 + n, 10 + n, p[0] ? 1251 : 0};
        ++n;
    }
    return list;
}

std::vector<std::string> pathsOf(const List& list) {
    // Unused places are included as empty strings, so the result has the list's full length and
    // expected values must go through padded first.
    std::vector<std::string> out;
    for (const Entry& e : list.Entries)
        out.push_back(e.Path);
    return out;
}

std::vector<std::string> padded(std::vector<std::string> v) {
    v.resize(List::Size);
    return v;
}

// Every test works on its own INI file in the current directory.
class RecentStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name keeps the directories of different tests apart. The returned path is
        // used with file names appended directly, so it has to end in a separator.
        dir = testenv::freshDir("recent_" + name);
        store = std::make_unique<testsupport::StorePlace>("current", dir);
    }
    // Released here because dir is declared after store and would otherwise be destroyed before
    // it.
    void TearDown() override { store.reset(); }
    std::unique_ptr<testsupport::StorePlace> store;

    bool HasKey(const std::string& key) {
        TRegOrIni store;
        return store.ReadString("Files", key, "<none>") != "<none>";
    }

    std::string dir;
};

} // namespace

TEST(RecentList, KeysAreTheBaseNameFollowedByTheEntryNumber) {
    EXPECT_EQ(recent::Key(recent::PathKey, 0), "PreviousFile");
    EXPECT_EQ(recent::Key(recent::PozicKey, 3), "PreviousFilePozic3");
    EXPECT_EQ(recent::Key(recent::KodKey, 10), "PreviousFileKOD10");
}

TEST(RecentList, InsertPushesTheListDownUnlessEntryZeroHasThePath) {
    List list = listOf({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"});
    list.Insert({"new", 5, 6, 866});
    // The list was full, so "k" falls off its end.
    EXPECT_EQ(pathsOf(list), padded({"new", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(list.Entries[0], (Entry{"new", 5, 6, 866}));
    EXPECT_EQ(list.Entries[1], (Entry{"a", 100, 10, 1251}));

    List same = listOf({"a", "b"});
    same.Insert({"a", 0, 0, 866});
    EXPECT_EQ(same.Entries[0], (Entry{"a", 100, 10, 1251})) << "entry 0 keeps its stored values";
    EXPECT_EQ(same.Entries[1].Path, "b");
}

TEST(RecentList, DuplicatesAreRemovedKeepingTheFirst) {
    struct Case {
        std::vector<const char*> before;
        std::vector<std::string> after;
    } cases[] = {
        // A document opened again from the dialog: its old entry 3 goes.
        {{"c", "a", "b", "c", "d"}, {"c", "a", "b", "d"}},
        // Empty paths count as equal: a run of them collapses to one.
        {{"a", "", "", "", "b"}, {"a", "", "b"}},
        // A damaged store with repeated paths: no path is left twice.
        {{"a", "b", "b", "a", "b", "c"}, {"a", "b", "c"}},
        // Paths are compared exactly: letter case makes another entry.
        {{"/t/Doc.txt", "/t/doc.txt", "/t/Doc.txt"}, {"/t/Doc.txt", "/t/doc.txt"}},
    };
    for (const Case& c : cases) {
        List list;
        // The second value is the index before removal. In the first case a surviving "c" with 0
        // is the old entry 0, while 3 would mean the later copy was kept.
        for (std::size_t n = 0; n < c.before.size(); ++n)
            list.Entries[n] = {c.before[n], std::int64_t(n), 0, 0};
        list.RemoveDuplicates();
        EXPECT_EQ(pathsOf(list), padded(c.after)) << c.before.size();
        // The first occurrence keeps its own values; the freed places are empty with zeros.
        EXPECT_EQ(list.Entries[0].Pozic, 0);
        EXPECT_EQ(list.Entries[List::Size - 1], Entry{});
    }
}

TEST(RecentList, MenuShowsUpToFileStringEntriesFromTheFirstListed) {
    const List full = listOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    using V = std::vector<std::string>;
    // True starts the menu at entry 1, false at entry 0. With nine items they end at "9" and "8",
    // so "10" appears in neither.
    EXPECT_EQ(full.MenuPaths(true, 9), (V{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(full.MenuPaths(false, 9), (V{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(full.MenuPaths(true, 4), (V{"1", "2", "3", "4"}));
    EXPECT_EQ(full.MenuPaths(true, 0), V{});
    // A damaged FileString shows no more than the nine items, and a negative one none.
    EXPECT_EQ(full.MenuPaths(true, 50).size(), 9u);
    EXPECT_EQ(full.MenuPaths(true, -3), V{});
    // The menu stops at the first empty entry.
    EXPECT_EQ(listOf({"0", "1", "", "3"}).MenuPaths(true, 9), V{"1"});
}

TEST_F(RecentStore, ListRoundTripsThroughTheStoreAndIsTrimmedToFileString) {
    List list;
    // The numbers exceed 32 bits and the paths hold characters outside Windows-1251, so a
    // narrowing anywhere on the way to the store or back would show.
    list.Entries[0] = {"/docs/книга.txt", 3'000'000'000LL, 5'000'000'000LL, 64000};
    list.Entries[1] = {"/docs/中文 ελληνικά.txt", 7, 2, 866};
    for (int n = 2; n <= 9; ++n)
        list.Entries[n] = {"/docs/" + std::to_string(n), n, n, 8};
    // Filled so that its absence after loading proves the limit of 9 was applied, not that the
    // entry was empty.
    list.Entries[10] = {"/docs/ten", 1, 1, 1};
    {
        TRegOrIni store;
        list.Save(store, 9);
    }
    List loaded;
    {
        TRegOrIni store;
        loaded.Load(store);
    }
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(loaded.Entries[n], list.Entries[n]) << n;
    EXPECT_EQ(loaded.Entries[10], Entry{}) << "entry 10 is never written";

    // Saving what the store already holds leaves the file alone (every write replaces it).
    const auto inode = [&] {
        struct stat st {};
        ::stat((dir + "Vornalet.ini").c_str(), &st);
        // A file put in place of the old one would normally have another inode number.
        return st.st_ino;
    };
    const auto before = inode();
    {
        TRegOrIni store;
        loaded.Save(store, 9);
    }
    EXPECT_EQ(inode(), before);

    {
        TRegOrIni store;
        // A limit of 2 keeps entries 0, 1 and 2. The keys of 3 to 9, left by the earlier save,
        // have to be deleted, not just skipped.
        list.Save(store, 2);
    }
    for (int n = 1; n <= 2; ++n)
        EXPECT_TRUE(HasKey("PreviousFile" + std::to_string(n)));
    for (int n = 3; n <= 9; ++n) {
        for (const char* base :
             {"PreviousFile", "PreviousFilePozic", "PreviousFileWWord", "PreviousFileKOD"})
            EXPECT_FALSE(HasKey(base + std::to_string(n))) << base << n;
    }
    EXPECT_FALSE(HasKey("PreviousFilePozic3__Int64"));

    // FileString 0 keeps entry 0 only; a damaged negative one never removes entry 0.
    for (int fileString : {0, -5}) {
        TRegOrIni store;
        list.Save(store, fileString);
        // HasKey opens a second TRegOrIni while this one is still alive, so the removal must be
        // visible before store is destroyed.
        EXPECT_FALSE(HasKey("PreviousFile1"));
        EXPECT_EQ(recent::ReadEntry(store, 0), list.Entries[0]);
    }
}

TEST_F(RecentStore, LookupFindsTheLargestMatchingNumber) {
    TRegOrIni store;
    store.WriteString("Files", "PreviousFile", "/a");
    store.WriteString("Files", "PreviousFile2", "/a");
    store.WriteString("Files", "PreviousFile7", "/a");
    store.WriteString("Files", "PreviousFile9", "/A");
    EXPECT_EQ(recent::FindEntryNumber(store, "/a"), 7);
    EXPECT_EQ(recent::FindEntryNumber(store, "/A"), 9);
    // No match gives 0, the same number as a match at entry 0, so the result alone cannot tell the
    // two apart.
    EXPECT_EQ(recent::FindEntryNumber(store, "/b"), 0);

    // No entry number is passed: the values go to entry 0, and its path stays "/a".
    recent::WritePosition(store, 42, 6, 8);
    EXPECT_EQ(recent::ReadEntry(store, 0), (Entry{"/a", 42, 6, 8}));
}

TEST(DocumentTexts, SizePanelShowsBytesAndUnicodeCharacters) {
    const std::string file = cp1251::fromQString(QString::fromUtf8("Файл "));
    const std::string bytes = cp1251::fromQString(QString::fromUtf8(" байт"));
    // The size argument matters for UTF-8, where the byte count cannot be worked out from the
    // number of characters.
    auto panel = [&](std::int64_t length, int encoding, std::int64_t size = 0) {
        return cp1251::toQString(documenttexts::SizePanel(file, bytes, length, size, encoding));
    };
    EXPECT_EQ(panel(1200, codepages::Utf8, 2345), QString::fromUtf8("Файл 2345 байт(1200)"));
    EXPECT_EQ(panel(2048, codepages::Windows1251), QString::fromUtf8("Файл 2048 байт"));
    // Two bytes for each of 2000 units give 4000. Single-byte encodings show the length alone,
    // without brackets.
    EXPECT_EQ(panel(2000, codepages::Utf16), QString::fromUtf8("Файл 4000 байт(2000)"));
    EXPECT_EQ(panel(0, codepages::Dos866), QString::fromUtf8("Файл 0 байт"));
    EXPECT_EQ(panel(5'000'000'000LL, codepages::Koi8R), QString::fromUtf8("Файл 5000000000 байт"));
}

TEST(DocumentTexts, CaptionKeepsAnyFileName) {
    // The caption is compared as a QString without passing through Windows-1251, which would lose
    // the Chinese and Greek letters.
    EXPECT_EQ(documenttexts::Caption("/home/u/中文 Ελληνικά.txt"),
              QString::fromUtf8("Ворналет /home/u/中文 Ελληνικά.txt // Vornalet //"));
}

TEST(DroppedFile, NameWithoutDirectoryIsLookedUpInCurrentThenProgramDirectory) {
    const std::string cur = testenv::freshDir("drop_cur");
    const std::string prog = testenv::freshDir("drop_prog");
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the lookups.
    std::ofstream(cur + "both.txt") << "c";
    std::ofstream(prog + "both.txt") << "p";
    std::ofstream(prog + "prog.txt") << "p";
    std::filesystem::create_directory(cur + "folder");
    EXPECT_EQ(ResolveDroppedPath("both.txt", cur, prog), cur + "both.txt");
    EXPECT_EQ(ResolveDroppedPath("prog.txt", cur, prog), prog + "prog.txt");
    EXPECT_EQ(ResolveDroppedPath("none.txt", cur, prog), "none.txt");
    // The directory exists in cur, but only a file counts as found, so the name comes back
    // unchanged.
    EXPECT_EQ(ResolveDroppedPath("folder", cur, prog), "folder");
    EXPECT_EQ(ResolveDroppedPath("/x/both.txt", cur, prog), "/x/both.txt");
    EXPECT_EQ(ResolveDroppedPath("", cur, prog), "");
}
