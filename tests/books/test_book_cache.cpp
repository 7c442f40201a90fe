// The extracted texts' cache: one extraction per book version, private files, a bounded
// size, and nothing at all when saving is off.
#include "books/BookCache.h"
#include "books/BookExtraction.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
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
