// The extracted texts' cache: one extraction per book version, private files, a bounded
// size, and nothing at all when saving is off.
#include "books/BookCache.h"
#include "books/BookExtraction.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bookfixtures;
using books::BookFormat;

namespace {

std::string Fb2(const std::string& paragraph) {
    return "<FictionBook><body><p>" + paragraph + "</p></body></FictionBook>";
}

int Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(BookCache, ExtractedOnceUntilTheBookChanges) {
    const std::string dir = testenv::freshDir("cache");
    const std::string book = dir + "b.fb2";
    WriteFile(book, Fb2("первый"));
    books::BookOpenOptions options;
    options.cacheDir = dir + "cache/";

    const books::BookText first = books::ExtractBook(book, BookFormat::Fb2, options);
    ASSERT_FALSE(first.problem);
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(first.textPath.rfind(options.cacheDir, 0), 0u);
    EXPECT_EQ(ReadFile(first.textPath), "первый\r\n");
    EXPECT_EQ(Mode(first.textPath), 0600);
    EXPECT_EQ(Mode(options.cacheDir), 0700);

    const books::BookText again = books::ExtractBook(book, BookFormat::Fb2, options);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.textPath, first.textPath);

    // Same size, new content and time: extracted anew.
    WriteFile(book, Fb2("второй"));
    struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, book.c_str(), later, 0), 0);
    const books::BookText changed = books::ExtractBook(book, BookFormat::Fb2, options);
    EXPECT_FALSE(changed.fromCache);
    EXPECT_NE(changed.textPath, first.textPath);
    EXPECT_EQ(ReadFile(changed.textPath), "второй\r\n");
    // The new text replaces the old one: a book touched ten times is kept once.
    EXPECT_FALSE(std::filesystem::exists(first.textPath));

    // Rewritten in place with its size and times put back: the change time tells.
    struct stat before;
    ASSERT_EQ(stat(book.c_str(), &before), 0);
    WriteFile(book, Fb2("третий"));
    const struct timespec back[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, book.c_str(), back, 0), 0);
    const books::BookText replaced = books::ExtractBook(book, BookFormat::Fb2, options);
    EXPECT_FALSE(replaced.fromCache);
    EXPECT_EQ(ReadFile(replaced.textPath), "третий\r\n");
    EXPECT_FALSE(std::filesystem::exists(changed.textPath));
}

TEST(BookCache, OldestTextsGoPastTheCap) {
    const std::string dir = testenv::freshDir("cap");
    books::BookOpenOptions options;
    options.cacheDir = dir + "cache/";
    options.cacheCapBytes = 2500;
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        const std::string book = dir + std::to_string(i) + ".fb2";
        WriteFile(book, Fb2(std::string(1000, 'a' + i)));
        const books::BookText text = books::ExtractBook(book, BookFormat::Fb2, options);
        ASSERT_FALSE(text.problem);
        texts.push_back(text.textPath);
        // Distinct use times, oldest first.
        struct timespec used[2] = {{0, UTIME_OMIT}, {1000000 + i, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, text.textPath.c_str(), used, 0), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(texts[0]));
    EXPECT_FALSE(std::filesystem::exists(texts[1]));
    EXPECT_TRUE(std::filesystem::exists(texts[2]));
    EXPECT_TRUE(std::filesystem::exists(texts[3]));

    // A text larger than the cap alone stays: it is the one being read.
    options.cacheCapBytes = 10;
    WriteFile(dir + "big.fb2", Fb2(std::string(100, 'z')));
    const books::BookText big = books::ExtractBook(dir + "big.fb2", BookFormat::Fb2, options);
    EXPECT_TRUE(std::filesystem::exists(big.textPath));
    EXPECT_FALSE(std::filesystem::exists(texts[3]));
}

TEST(BookCache, TemporariesCountAndThoseOfKilledExtractionsGo) {
    const std::string dir = testenv::freshDir("temporaries");
    const std::string cache = dir + "cache/";
    ASSERT_TRUE(books::MakeCacheDir(cache));
    // Left by a killed extraction: nobody holds its lock. Another is still being written.
    const std::string killed = cache + ".extract-AAAAAA";
    const std::string running = cache + ".extract-BBBBBB";
    WriteFile(killed, std::string(4000, 'k'));
    WriteFile(running, std::string(2000, 'r'));
    const int lock = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const struct timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, killed.c_str(), old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, running.c_str(), old, 0), 0);

    books::BookOpenOptions options;
    options.cacheDir = cache;
    options.cacheCapBytes = 2600;
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
        WriteFile(dir + std::to_string(i) + ".fb2", Fb2(std::string(500, 'a' + i)));
        const books::BookText text =
            books::ExtractBook(dir + std::to_string(i) + ".fb2", BookFormat::Fb2, options);
        ASSERT_FALSE(text.problem);
        texts.push_back(text.textPath);
        struct timespec used[2] = {{0, UTIME_OMIT}, {1000000 + i, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, text.textPath.c_str(), used, 0), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(running));
    // 2000 bytes being written and two texts of 502 do not fit in 2600: the older text goes.
    EXPECT_FALSE(std::filesystem::exists(texts[0]));
    EXPECT_TRUE(std::filesystem::exists(texts[1]));
    close(lock);
}

// A cache that cannot be written or trusted costs the cache, never the book: the text goes
// to an unlinked file, and nothing planted there is shown or followed.
TEST(BookCache, UnusableOrUntrustedCacheFallsBackToAnUnlinkedText) {
    const std::string dir = testenv::freshDir("untrusted");
    const std::string book = dir + "b.fb2";
    WriteFile(book, Fb2("книга"));
    struct stat st;
    ASSERT_EQ(stat(book.c_str(), &st), 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath(book.c_str(), real), nullptr);
    const std::string name = books::BookCacheName(real, st);
    const std::string victim = dir + "victim";
    WriteFile(victim, "не трогать");
    const struct timespec victimTime[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, victim.c_str(), victimTime, 0), 0);

    struct Case {
        const char* name;
        std::function<void(const std::string& cache)> make;
    };
    const std::vector<Case> cases = {
        {"a file in the cache's place", [](const std::string& c) { WriteFile(c, "x"); }},
        {"the cache is a link",
         [&](const std::string& c) {
             std::filesystem::create_directory(c + "-real");
             WriteFile(c + "-real/" + name, "подброшено\r\n");
             std::filesystem::create_directory_symlink(c + "-real", c);
         }},
        {"another user's cache",
         [&](const std::string& c) {
             std::filesystem::create_directory(c);
             chmod(c.c_str(), 0777);
             WriteFile(c + "/" + name, "подброшено\r\n");
             if (chown(c.c_str(), 65534, 65534) != 0) std::filesystem::remove_all(c);
         }},
        {"a planted link to another file",
         [&](const std::string& c) {
             std::filesystem::create_directory(c);
             std::filesystem::create_symlink(victim, c + "/" + name);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cache = dir + "cache" + std::to_string(&c - cases.data());
        c.make(cache);
        // Saving off first: with saving on, a text of our own may replace a planted link.
        for (bool persistent : {false, true}) {
            books::BookOpenOptions options;
            options.persistent = persistent;
            options.cacheDir = cache + "/";
            const books::BookText text = books::ExtractBook(book, BookFormat::Fb2, options);
            ASSERT_FALSE(text.problem) << books::BookProblemText(text.problem);
            EXPECT_FALSE(text.fromCache);
            EXPECT_EQ(ReadFile(text.textPath), "книга\r\n");
        }
        EXPECT_EQ(ReadFile(victim), "не трогать");
        struct stat v;
        ASSERT_EQ(stat(victim.c_str(), &v), 0);
        EXPECT_EQ(v.st_mtime, 1000);
    }
}

TEST(BookCache, OwnCacheOpenToOthersIsMadePrivate) {
    const std::string dir = testenv::freshDir("private");
    const std::string cache = dir + "cache";
    std::filesystem::create_directory(cache);
    chmod(cache.c_str(), 0777);
    WriteFile(dir + "b.fb2", Fb2("текст"));
    books::BookOpenOptions options;
    options.cacheDir = cache + "/";
    const books::BookText text = books::ExtractBook(dir + "b.fb2", BookFormat::Fb2, options);
    ASSERT_FALSE(text.problem);
    EXPECT_EQ(text.fd, -1);
    EXPECT_EQ(Mode(cache), 0700);
}

TEST(BookCache, NothingIsWrittenWhenSavingIsOff) {
    const std::string dir = testenv::freshDir("nosave");
    const std::string home = dir + "home/";
    std::filesystem::create_directories(home);
    setenv("XDG_CACHE_HOME", (home + ".cache").c_str(), 1);
    WriteFile(dir + "b.fb2", Fb2("текст"));
    books::BookOpenOptions options;
    options.persistent = false;
    {
        books::BookText text = books::ExtractBook(dir + "b.fb2", BookFormat::Fb2, options);
        ASSERT_FALSE(text.problem);
        EXPECT_EQ(ReadFile(text.textPath), "текст\r\n");
        EXPECT_GE(text.fd, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home));

    options.persistent = true;
    const books::BookText text = books::ExtractBook(dir + "b.fb2", BookFormat::Fb2, options);
    EXPECT_EQ(text.textPath.rfind(home + ".cache/Tarvik/Vornalet/", 0), 0u);
    unsetenv("XDG_CACHE_HOME");
}

} // namespace
