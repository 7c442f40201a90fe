// Books in the main window: opened through the Open dialog, a drop, the recent list and the
// next start exactly as text files are, named by the book's path; a bad book shows why and
// changes nothing; a slow one shows a progress dialog whose Cancel keeps the document.
#include "app/TForm1Widgets.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/TerminationFlag.h"
#include "source/BookProgressDialog.h"
#include "source/FileDialogs.h"
#include "source/RecentFiles.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"
#include "tests/books/DocumentFixtures.h"
#include "text/Text.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

using namespace bookfixtures;

namespace {

// The Windows code page number of UTF-8, which the recent list holds for an opened book.
constexpr int Utf8 = 65001;

// Records each message instead of showing a box that would block the test, and answers yes to
// questions. The vector belongs to the fixture, so this service must be removed before the fixture
// is destroyed.
class CountingMessages : public platform::MessageService {
public:
    explicit CountingMessages(std::vector<std::string>* shown) : shown_(shown) {}
    void show(const std::string& text, platform::MsgKind) override { shown_->push_back(text); }
    bool askYesNo(const std::string&) override { return true; }

private:
    std::vector<std::string>* shown_;
};

// The sentence is stored in CP1251, one byte to a character, so size() is also the length in
// characters. It has 57 characters with its final space: Prose(3) gives 171 bytes.
std::string Prose(int sentences) {
    std::string s;
    for (int i = 0; i < sentences; ++i)
        s += cp1251::fromQString(
            QString::fromUtf8("Мы читаем эту книгу строка за строкой и слово за словом. "));
    return s;
}

// Gives the length a document made of these UTF-8 lines must report. Every line, the last one too,
// ends in CR LF, and a Cyrillic letter counts once though it takes two bytes: a single line of two
// such letters gives 2 + 2 = 4, not 6.
std::int64_t CodePoints(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return QString::fromStdString(text).toUcs4().size();
}

// The main window with its settings in an INI file of the test's own directory, its cache in
// the test's home, the Open dialog answered from a queue and the messages counted.
class BookDocuments : public ::testing::Test {
protected:
    // The settings place, the messages and the chooser are all replaced before Start builds the
    // window, so that the window finds the test's own from its first moment.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = testenv::freshDir("books_" + name, true);
        setenv("XDG_CACHE_HOME", (dir + "cache").c_str(), 1);
        storePlace().Forget();
        storePlace().SetMode(StoreMode::current);
        // File names are appended straight to dir, so it ends in a separator; that last character
        // is cut off here.
        storePlace().SetCurrentDir(dir.substr(0, dir.size() - 1));
        platform::setMessageService(std::make_unique<CountingMessages>(&shown));
        // Takes the place of the Open dialog and hands out the queued answers in order. An empty
        // queue gives no answer at once, so an unexpected request cannot block the test.
        filedialogs::setChooser([this](TFileDialog::Kind, const std::string&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        Start();
    }
    void TearDown() override {
        // The window goes first, while the test's chooser and message service are still in place.
        // The service points into this fixture and has to be dropped before the fixture ends.
        form.reset();
        platform::setClock(nullptr);
        filedialogs::setChooser(nullptr);
        platform::setMessageService(nullptr);
        storePlace().Forget();
        unsetenv("XDG_CACHE_HOME");
        std::filesystem::current_path(testenv::tempDir());
    }

    // Called from SetUp, a failed assertion here keeps the test body from running.
    void Start() {
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
    }
    // The old window is destroyed before the new one is built, so whatever the new one knows must
    // come from what was stored. The mode is chosen again because Forget has just been called.
    void Restart() {
        form.reset();
        storePlace().Forget();
        storePlace().SetMode(StoreMode::current);
        Start();
    }
    void Open(const std::string& path) {
        // The answer must be queued before the click, because the chooser takes it while N2Click
        // is still running.
        answers.push_back(path);
        form->N2Click();
    }
    // Beat is called by hand, so the test does not wait for a timer to move the reading on. The
    // position must end above zero: with zero, a later check that it was kept or restored would
    // also pass for a document opened afresh.
    void ReadOneLine() {
        form->N5Click();
        ASSERT_TRUE(form->Session().Running());
        form->Session().Beat();
        form->N5Click();
        ASSERT_GT(form->Document().Pozic(), 0);
    }
    std::string Epub(const std::string& name) {
        MakeZip(dir + name, EpubEntries("3.0"));
        return dir + name;
    }
    QString Caption(const std::string& path) const {
        return QString::fromUtf8("Ворналет ") + QString::fromStdString(path) +
               QString::fromUtf8(" // Vornalet //");
    }
    // Builds a new store for each call, so the tests compare what was really written and not what
    // the window remembers. Entry 0 is the document opened last.
    static recent::Entry Entry(int n) {
        TRegOrIni store;
        return recent::ReadEntry(store, n);
    }
    std::string StoredSettings() const { return ReadFile(dir + "Vornalet.ini"); }

    std::string dir;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> shown;
    std::deque<std::optional<std::string>> answers;
};

TEST_F(BookDocuments, OpenedLikeATextFileAndReopenedAtTheNextStart) {
    const std::string book = Epub("book.epub");
    Open(book);
    ASSERT_TRUE(shown.empty());
    EXPECT_EQ(form->windowTitle(), Caption(book));
    EXPECT_EQ(form->Document().Path(), book);
    EXPECT_EQ(form->Document().TextLength(), CodePoints(EpubLines));
    // The fields are path, position, word count and code page. Nothing has been read yet, so the
    // two in the middle are zero; after ReadOneLine and a restart they must hold the reached
    // values.
    EXPECT_EQ(Entry(0), (recent::Entry{book, 0, 0, Utf8}));
    ReadOneLine();
    // Copied now because Restart destroys the window that owns the document.
    const std::int64_t pozic = form->Document().Pozic(), words = form->Document().WWord();

    Restart();
    EXPECT_EQ(form->windowTitle(), Caption(book));
    EXPECT_EQ(form->Document().Path(), book);
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Document().WWord(), words);
    EXPECT_EQ(form->Document().TextLength(), CodePoints(EpubLines));
    EXPECT_EQ(Entry(0), (recent::Entry{book, pozic, words, Utf8}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(BookDocuments, DropAndRecentListOpenBooks) {
    const std::string text = dir + "a.txt";
    WriteFile(text, Prose(30));
    const std::string book = dir + "book.fb2";
    // The bytes are recoded to match the encoding that the XML header declares. The expected
    // length is still counted in characters, so it does not depend on that encoding.
    WriteFile(book, Recode(Fb2Source("windows-1251"), "CP1251"));
    form->FilesDropped({QString::fromStdString(book)});
    EXPECT_EQ(form->windowTitle(), Caption(book));
    EXPECT_EQ(form->Document().TextLength(), CodePoints(Fb2Lines));
    ReadOneLine();
    const std::int64_t pozic = form->Document().Pozic();

    // Opening another document moves the book down the recent list, where the File1 menu item then
    // offers it with the full path in its data.
    Open(text);
    ASSERT_EQ(form->windowTitle(), Caption(text));
    ASSERT_TRUE(form->Widgets().File1->isVisible());
    EXPECT_EQ(form->Widgets().File1->data().toByteArray().toStdString(), book);
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->windowTitle(), Caption(book));
    // The position comes back from the recent entry, since the text file had replaced the book in
    // the window.
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Document().TextLength(), CodePoints(Fb2Lines));
    EXPECT_TRUE(shown.empty());
}

TEST_F(BookDocuments, ABadBookShowsWhyAndChangesNothing) {
    const std::string text = dir + "a.txt";
    WriteFile(text, Prose(30));
    Open(text);
    ReadOneLine();
    // Settings are written out before the copy is taken, so a difference found later can come only
    // from the two failed openings.
    form->SaveSettings();
    const std::string stored = StoredSettings();
    const std::int64_t pozic = form->Document().Pozic(), length = form->Document().TextLength();

    const std::string bad = Epub("bad.epub");
    const std::string zip = ReadFile(bad);
    // A ZIP archive keeps its directory of entries at the end, so cutting the file in half removes
    // it.
    WriteFile(bad, zip.substr(0, zip.size() / 2));
    const std::string empty = dir + "empty.fb2";
    // Well-formed XML whose only paragraph holds a single space, so it fails for having no text
    // and not for being damaged.
    WriteFile(empty, "<FictionBook><body><p> </p></body></FictionBook>");

    Open(bad);
    form->FilesDropped({QString::fromStdString(empty)});
    // One message for each file, in the order of opening: the first is about the archive, the
    // second about the empty book.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(cp1251::toQString(shown[0]).contains(QString::fromUtf8("bad.epub")));
    EXPECT_TRUE(cp1251::toQString(shown[0]).contains(QString::fromUtf8("Архив книги повреждён")));
    EXPECT_TRUE(cp1251::toQString(shown[1]).contains(QString::fromUtf8("нет текста")));
    EXPECT_EQ(form->windowTitle(), Caption(text));
    EXPECT_EQ(form->Document().Path(), text);
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Document().TextLength(), length);
    EXPECT_EQ(StoredSettings(), stored);
    // The cache directory may be missing or empty, but must hold nothing. Its existence is tested
    // first because is_empty throws for a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(dir + "cache/Tarvik/Vornalet") &&
                 !std::filesystem::is_empty(dir + "cache/Tarvik/Vornalet"));
}

// What is neither text nor a format we read is named and changes nothing; a zip of one
// text opens that text in its own encoding; DOCX, ODT, HTML and PDF open as books do.
TEST_F(BookDocuments, FilesAreToldByContentNotBooksAreNamedDocumentsOpen) {
    const std::string text = dir + "a.txt";
    WriteFile(text, Prose(30));
    Open(text);
    ReadOneLine();
    const std::int64_t pozic = form->Document().Pozic(), length = form->Document().TextLength();
    // One refused file: make writes it at the path it is given, and named is a piece of text that
    // the message must contain besides the file name.
    struct Refused {
        std::string name;
        std::function<void(const std::string&)> make;
        const char* named;
    };
    const Refused refused[] = {
        {"empty.fb2", [](const std::string& p) { WriteFile(p, ""); }, "Файл пуст"},
        {"scan.pdf", [](const std::string& p) { WriteFile(p, documentfixtures::ScanPdf(1)); },
         "нет текстового слоя"},
        {"two.zip",
         [](const std::string& p) {
             // Both entries are good books, so the archive is refused for holding two of them, not
             // for what is in them.
             MakeZip(p, {{"a.fb2", Fb2Source("UTF-8")}, {"b.fb2", Fb2Source("UTF-8")}});
         },
         "это архив ZIP"},
        {"root.xml",
         [](const std::string& p) { WriteFile(p, "<?xml version=\"1.0\"?><doc>текст</doc>"); },
         "это документ XML"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Cleared on every round, so the count of one below belongs to this file alone.
        shown.clear();
        r.make(dir + r.name);
        Open(dir + r.name);
        ASSERT_EQ(shown.size(), 1u);
        const QString message = cp1251::toQString(shown[0]);
        EXPECT_TRUE(message.contains(QString::fromStdString(r.name))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(r.named))) << message.toStdString();
        EXPECT_EQ(form->windowTitle(), Caption(text));
        EXPECT_EQ(form->Document().Pozic(), pozic);
        EXPECT_EQ(form->Document().TextLength(), length);
    }

    shown.clear();
    const std::string zipped = dir + "text.zip";
    MakeZip(zipped, {{"a.txt", Prose(3)}});
    Open(zipped);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->windowTitle(), Caption(zipped));
    // The archived text is in CP1251, so its byte count is its length: 3 sentences of 57
    // characters make 171. Read as UTF-8 it would not give this number.
    EXPECT_EQ(form->Document().TextLength(), static_cast<std::int64_t>(Prose(3).size()));

    const std::string docx = dir + "d.docx", odt = dir + "d.odt", html = dir + "d.html",
                      pdf = dir + "d.pdf";
    MakeZip(docx, documentfixtures::DocxEntries());
    MakeZip(odt, documentfixtures::OdtEntries());
    WriteFile(html, documentfixtures::HtmlSource("utf-8"));
    WriteFile(pdf, documentfixtures::TextPdf());
    // Each path is paired with a pointer to the lines expected from it. The documents are opened
    // one after another in the same window, so each must replace the one before.
    const std::pair<std::string, const std::vector<std::string>*> documents[] = {
        {docx, &documentfixtures::DocxLines},
        {odt, &documentfixtures::OdtLines},
        {html, &documentfixtures::HtmlLines},
        {pdf, &documentfixtures::PdfLines}};
    for (const auto& [path, lines] : documents) {
        SCOPED_TRACE(path);
        Open(path);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(form->windowTitle(), Caption(path));
        EXPECT_EQ(form->Document().TextLength(), CodePoints(*lines));
    }
}

TEST_F(BookDocuments, ASlowBookShowsProgressAndCancelKeepsTheDocument) {
    const std::string text = dir + "a.txt";
    WriteFile(text, Prose(30));
    Open(text);
    std::string body;
    // Enough paragraphs for the extraction to report its progress several times, since the dialog
    // can appear only on a report.
    for (int i = 0; i < 5000; ++i)
        body += "<p>Абзац " + std::to_string(i) + "</p>";
    const std::string book = dir + "long.fb2";
    WriteFile(book, "<FictionBook><body>" + body + "</body></FictionBook>");

    // Every look at the clock finds 200 ms gone: the dialog shows on the fourth report.
    std::int64_t now = 0;
    platform::setClock([&now] { return now += 200; });
    bool sawDialog = false;
    // Looks for a visible progress dialog and, until there is one, queues itself again for the
    // next pass of the event loop. It is a std::function because a lambda held in an auto variable
    // could not name itself in its own body.
    std::function<void()> cancelWhenShown = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                sawDialog = true;
                dialog->cancel();
                return;
            }
        QTimer::singleShot(0, cancelWhenShown);
    };
    // Queued before Open, which returns only when the opening has ended; the check therefore runs
    // from the events handled during the extraction.
    QTimer::singleShot(0, cancelWhenShown);
    Open(book);
    EXPECT_TRUE(sawDialog);
    // Cancelling is the user's choice and not a failure, so no message is expected.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->windowTitle(), Caption(text));
    EXPECT_EQ(form->Document().Path(), text);
    // The cancelled book must not reach the top of the recent list, or the next start would open
    // it.
    EXPECT_EQ(Entry(0).Path, text);
}

TEST_F(BookDocuments, WithSavingOffTheTextIsKeptNowhere) {
    // StoredSettings names the settings type here, not the fixture's method: before a double colon
    // only types and namespaces are looked up.
    form->Live().Set(&StoredSettings::SaveStat, false);
    const std::string book = Epub("book.epub");
    Open(book);
    EXPECT_EQ(form->windowTitle(), Caption(book));
    EXPECT_EQ(form->Document().TextLength(), CodePoints(EpubLines));
    // The whole cache directory must be absent, not just a file for this book.
    EXPECT_FALSE(std::filesystem::exists(dir + "cache"));
    form->Live().Set(&StoredSettings::SaveStat, true);
    // The same book is opened again with saving on. The cache that now appears shows that the
    // setting, and not the book, kept it away before.
    Open(book);
    EXPECT_TRUE(std::filesystem::exists(dir + "cache/Tarvik/Vornalet"));
}

TEST(BookProgressDialog, ShowsOnlyAfterHalfASecond) {
    std::int64_t now = 1000;
    // Time moves only when the test changes now, so the threshold is checked to the millisecond.
    // The clock refers to a local variable and is therefore removed before the test ends.
    platform::setClock([&now] { return now; });
    {
        BookProgressDialog progress(nullptr);
        const books::ProgressCallback report = progress.Callback();
        // One millisecond short of the limit, counted from the construction of progress, gives no
        // dialog; the next millisecond reaches the limit exactly and does.
        now += BookProgressDialog::ShowAfterMs - 1;
        EXPECT_TRUE(report(0.3));
        EXPECT_EQ(progress.Dialog(), nullptr);
        now += 1;
        EXPECT_TRUE(report(0.5));
        ASSERT_NE(progress.Dialog(), nullptr);
        EXPECT_TRUE(progress.Dialog()->isVisible());
        // The reported fraction is shown in thousandths, so 0.5 becomes 500.
        EXPECT_EQ(progress.Dialog()->value(), 500);
        progress.Dialog()->cancel();
        // A false result is how the callback tells the extraction to stop.
        EXPECT_FALSE(report(0.6));
    }
    platform::setClock(nullptr);
}

// SIGTERM during an extraction ends it at the next report, dialog shown or not.
TEST(BookProgressDialog, ATerminationSignalCancels) {
    BookProgressDialog progress(nullptr);
    const books::ProgressCallback report = progress.Callback();
    EXPECT_TRUE(report(0.1));
    // Sets the flag directly, without raising a signal in the test process.
    platform::NoteTerminationSignal();
    EXPECT_FALSE(report(0.2));
    // With no dialog there was no Cancel to press, so the refusal above came from the flag.
    EXPECT_EQ(progress.Dialog(), nullptr);
}

} // namespace
