/*
 * Runs the whole main window through opening, dropping, pasting, saving and reopening documents,
 * and checks the title, menus, status bar, reading place and stored entries together. The fixture
 * replaces file dialogs, clipboard and messages, and the tests call the form's handlers or trigger
 * its actions, then read the INI file afresh to see what was stored. Reading is moved on by
 * calling Beat by hand. Entry 0 of the store is the latest storable document and the following
 * ones are the earlier documents, so much of the checking is about which place moves where when a
 * document is left. The last tests look at the file dialogs alone.
 */
#include "app/ButtonGlyphs.h"
#include "app/TForm1Widgets.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/Utf8.h"
#include "source/FileDialogs.h"
#include "source/RecentFiles.h"
#include "store/AtomicFile.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Files.h"
#include "tests/support/StorePlace.h"
#include "text/Text.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Windows-1251 has one byte per character, so the size of the result is also its length in
// characters.
std::string cp(const char* s) {
    return cp1251::fromQString(utf(s));
}

// Russian prose long enough for several screens.
std::string prose(int sentences) {
    // One sentence is 57 bytes and 11 words with its closing space, so prose(3) is 171 bytes and
    // prose(40) is 2280.
    std::string s;
    for (int i = 0; i < sentences; ++i)
        s += cp("Мы читаем эту книгу строка за строкой и слово за словом. ");
    return s;
}

// The main window with its settings in an INI file of the test's own directory, the file
// dialogs answered from a queue, the clipboard replaced and the messages counted.
class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = testenv::freshDir("documents_" + name);
        // The store and the replaced services must be in place before the form is built, as the
        // form reads its settings and may reopen a document at once.
        store = std::make_unique<testsupport::StorePlace>("current", dir);
        messages = std::make_unique<testsupport::ScopedMessages>(true);
        log = &messages->log();
        filedialogs::setChooser([this](TFileDialog::Kind kind, const std::string&) {
            // The kind is noted even when the answer is Cancel, so tests can tell which dialog a
            // command asked for.
            asked.push_back(kind);
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        platform::setClipboardSource([this] { return clipboard; });
        form = std::make_unique<TForm1>();
        form->show();
        // Widgets report themselves visible, and take their sizes, reliably once the window is on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        // Nine recent documents are kept, the number of menu items that menuPaths looks through;
        // some tests lower it.
        form->Live().Set(&StoredSettings::FileString, 9);
    }
    void TearDown() override {
        // The form goes first because its end stores the settings and the document's place, which
        // must still land in this test's INI file.
        form.reset();
        filedialogs::setChooser(nullptr);
        platform::setClipboardSource(nullptr);
        messages.reset();
        store.reset();
        std::filesystem::current_path(testenv::tempDir());
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string slurp(const std::string& path) { return testsupport::slurp(path); }
    void open(const std::string& path) {
        // The path is queued before the click, since the chooser takes it during the call.
        answers.push_back(path);
        form->N2Click();
    }
    // Leaves the reading running with the place past the first line. A failed ASSERT here leaves
    // the helper but not the calling test.
    void startAndReadOneLine() {
        form->N5Click();
        ASSERT_TRUE(form->Session().Running());
        form->Session().Beat(); // the line-end beat of the first line
        ASSERT_GT(form->Document().Pozic(), 0);
    }
    static recent::Entry entry(int n) {
        // A new store object is made for each look, so the result comes from what was stored and
        // not from the form's state.
        TRegOrIni store;
        return recent::ReadEntry(store, n);
    }
    std::vector<std::string> menuPaths() const {
        std::vector<std::string> paths;
        // Takes the paths from the actions' data, because the visible text may be shortened and
        // has its ampersands doubled. Hidden items are passed over, so the result is the list as a
        // user sees it.
        for (QAction* a : {form->Widgets().File1, form->Widgets().File2, form->Widgets().File3,
                           form->Widgets().File4, form->Widgets().File5, form->Widgets().File6,
                           form->Widgets().File7, form->Widgets().File8, form->Widgets().File9})
            if (a->isVisible()) paths.push_back(a->data().toByteArray().toStdString());
        return paths;
    }
    QString panel0() const { return cp1251::toQString(form->Widgets().StatusBar1->PanelText(0)); }
    QString caption(const std::string& path) const {
        return utf("Ворналет ") + QString::fromUtf8(path.c_str()) + utf(" // Vornalet //");
    }
    // Index 0 means the Stop picture, shown during a reading, and any other index the Start
    // picture. Both images are brought to one pixel format first, as images in different formats
    // do not compare equal.
    bool showsGlyph(int index) const {
        const QImage shown = form->Widgets().SpeedButton2_Start->icon().pixmap(70, 70).toImage();
        return shown.convertToFormat(QImage::Format_RGB32) ==
               (index == 0 ? ButtonGlyphs::Stop() : ButtonGlyphs::Start())
                   .convertToFormat(QImage::Format_RGB32);
    }

    std::string dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<testsupport::StorePlace> store;
    std::unique_ptr<testsupport::ScopedMessages> messages;
    // Points into messages and is valid until TearDown resets that object.
    testsupport::MessageLog* log = nullptr;
    // A queued nullopt is Cancel, and so is an empty queue.
    std::deque<std::optional<std::string>> answers;
    std::vector<TFileDialog::Kind> asked;
    // Empty means that the clipboard cannot be read.
    std::optional<std::string> clipboard;
};

using Entry = recent::Entry;

} // namespace

TEST_F(Documents, OpenWhileReadingHaltsAndStoresTheLeftDocumentsPlace) {
    const std::string a = write("a.txt", prose(40));
    const std::string b = write("b.txt", prose(3));
    open(a);
    startAndReadOneLine();
    // Taken before the switch, since opening b sets both numbers to zero.
    const std::int64_t leftPozic = form->Document().Pozic(), leftWords = form->Document().WWord();

    open(b);
    // The halt has to reach everything that shows a running reading: both timers, the picture, the
    // menu text and the button.
    EXPECT_FALSE(form->Session().Running());
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());
    EXPECT_FALSE(form->Face().Timer4_Metranom_Ris().Enabled());
    EXPECT_TRUE(form->Widgets().Image1->isHidden());
    EXPECT_EQ(form->Widgets().N5->text(), cp1251::toQString(Rus().MenuStart));
    EXPECT_TRUE(showsGlyph(1));
    EXPECT_EQ(form->windowTitle(), caption(b));
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_EQ(form->Document().WWord(), 0);
    EXPECT_EQ(form->Document().TextLength(), std::int64_t(prose(3).size()));
    EXPECT_EQ(form->Session().Indicator()->Total(), form->Document().TextLength());
    // Three sentences of 57 bytes give 171 here.
    EXPECT_EQ(panel0(), utf("Файл ") + QString::number(prose(3).size()) + utf(" байт"));
    // The place in a was written to the entry-0 keys before the switch, and moved down with it.
    EXPECT_EQ(entry(0), (Entry{b, 0, 0, 1251}));
    EXPECT_EQ(entry(1), (Entry{a, leftPozic, leftWords, 1251}));
    // The current document is entry 0 and is not offered in the menu, so a alone is left.
    EXPECT_EQ(menuPaths(), std::vector<std::string>{a});
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(Documents, CancelOrAFileThatCannotBeOpenedChangesNothing) {
    const std::string a = write("a.txt", prose(40));
    open(a);
    startAndReadOneLine();
    const std::int64_t pozic = form->Document().Pozic();

    answers.push_back(std::nullopt);
    form->N2Click();
    EXPECT_EQ(form->windowTitle(), caption(a));
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Document().Path(), a);
    // The reading was stopped for the dialog and ends as an ordinary stop at its place.
    EXPECT_FALSE(form->Session().Running());
    // Place and reader must agree after the stop, or the next start would go on from another
    // character than the one shown.
    EXPECT_EQ(form->Document().Reader().CharPosition(), pozic);

    // A path that does not exist and a directory, which exists but cannot be read as a document.
    for (const std::string& bad : {dir + "missing.txt", dir}) {
        open(bad);
        EXPECT_EQ(form->windowTitle(), caption(a));
        EXPECT_EQ(form->Document().Path(), a);
        EXPECT_EQ(form->Document().Pozic(), pozic);
        EXPECT_EQ(form->Document().TextLength(), std::int64_t(prose(40).size()));
    }
    EXPECT_EQ(entry(0).Path, a);
    // The refused path must not have pushed a down the list.
    EXPECT_EQ(entry(1), Entry{});
    EXPECT_TRUE(log->shown.empty());
}

// The real Open dialog opens at first over three quarters of the window, can be resized, and
// opens again at the size and in the folder it was left, in this run and, stored with the
// settings, in the next; with saving off nothing of it is stored.
TEST_F(Documents, TheOpenDialogOpensAtTheSizeAndFolderItWasLeft) {
    // A second folder, so that the remembered folder can be told from the one where the document
    // lies.
    const std::string books = testenv::freshDir("documents_dialog_books");
    const std::string a = write("a.txt", prose(3));
    open(a); // through the chooser: not the dialog, nothing to remember
    // Without a chooser the form shows the real dialog, which the rest of the test needs.
    filedialogs::setChooser(nullptr);
    EXPECT_FALSE(form->Documents().OpenDialogShown());
    form->resize(760, 560);
    struct Seen {
        QSize size;
        QString folder;
        bool resizable = false;
    };
    // Shows the Open dialog, notes what it shows, leaves it at `size` in `folder` and
    // cancels it.
    const auto showDialog = [this](QSize size, const std::string& folder) {
        Seen seen;
        // Queued before the click, because N2Click does not return while the modal dialog is open;
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // A size grip alone would not prove that the dialog can be resized, so equal minimum
            // and maximum sizes are ruled out too.
            seen = {dialog->size(), dialog->directory().absolutePath(),
                    dialog->isSizeGripEnabled() && dialog->minimumSize() != dialog->maximumSize()};
            dialog->resize(size);
            dialog->setDirectory(QString::fromStdString(folder));
            dialog->reject();
        });
        form->N2Click();
        return seen;
    };
    // The test directories end in a slash and absolutePath does not, so the last character is cut
    // off before comparing.
    const QString docFolder = QString::fromStdString(dir).chopped(1);
    const QString booksFolder = QString::fromStdString(books).chopped(1);

    // Each call checks what the one before left behind: 700 x 500 in books is seen by the second,
    // which leaves 720 x 510 in the document's folder for the next run.
    const Seen first = showDialog(QSize(700, 500), books);
    EXPECT_TRUE(first.resizable);
    // Three quarters of 760 x 560 are 570 x 420.
    EXPECT_GE(first.size.width(), 760 * 3 / 4);
    EXPECT_GE(first.size.height(), 560 * 3 / 4);
    EXPECT_EQ(first.folder, docFolder) << "at first where the document is";
    EXPECT_TRUE(form->Documents().OpenDialogShown());
    EXPECT_EQ(form->Documents().OpenDialogPlace(),
              (DialogPlace{700, 500, booksFolder.toStdString()}));

    const Seen again = showDialog(QSize(720, 510), dir);
    EXPECT_EQ(again.size, QSize(700, 500));
    EXPECT_EQ(again.folder, booksFolder);
    EXPECT_EQ(form->windowTitle(), caption(a)) << "Cancel changes nothing";

    // The next run opens it where this one left it.
    form.reset();
    // The old form was destroyed first, so its settings are already stored when the new one reads
    // them.
    form = std::make_unique<TForm1>();
    form->show();
    const Seen nextRun = showDialog(QSize(680, 490), books);
    EXPECT_EQ(nextRun.size, QSize(720, 510));
    EXPECT_EQ(nextRun.folder, docFolder);

    // With saving off the place of this run is not stored.
    form->Live().Set(&StoredSettings::SaveStat, false);
    form.reset();
    form = std::make_unique<TForm1>();
    form->show();
    // The 680 x 490 left by the last dialog is gone, and the older stored size comes back.
    EXPECT_EQ(form->Documents().OpenDialogPlace(),
              (DialogPlace{720, 510, docFolder.toStdString()}));
    const std::string ini = slurp(dir + "Vornalet.ini");
    EXPECT_NE(ini.find("OpenDialog.Width=720"), std::string::npos) << ini;
}

// The Open dialog's columns speak Russian whatever the system's language: a folder is a
// «Папка», sizes and dates are written the Russian way.
TEST(OpenDialogColumns, SayFolderSizeAndDateInRussian) {
    // Three digits are shown above bytes: 1520 / 1024 = 1.484 becomes 1,48 and 700 MB needs no
    // decimals. Terabytes are the largest unit, so 2048 of them stay as they are.
    const struct {
        qint64 bytes;
        const char* shown;
    } sizes[] = {{0, "0 байт"},          {477, "477 байт"},        {1520, "1,48 КБ"},
                 {3000000, "2,86 МБ"},   {700LL << 20, "700 МБ"},  {5LL << 30, "5,00 ГБ"},
                 {3LL << 40, "3,00 ТБ"}, {2048LL << 40, "2048 ТБ"}};
    for (const auto& c : sizes)
        EXPECT_EQ(filedialogs::FileSizeText(c.bytes), utf(c.shown)) << c.bytes;

    const std::string folder = testenv::freshDir("dialog_columns");
    std::filesystem::create_directory(folder + "sub");
    // The same 1520 bytes as in the list above, so the column must show 1,48 КБ.
    testsupport::spit(folder + "a.txt", std::string(1520, 'x'));
    const auto dialog = filedialogs::MakeDialog(TFileDialog::Kind::Open, folder + "a.txt", nullptr);
    // The Russian texts come from a proxy over Qt's file system model, so indexes have to be
    // mapped when passing between the two.
    QAbstractProxyModel* columns = dialog->proxyModel();
    ASSERT_NE(columns, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex root =
        columns->mapFromSource(files->index(QString::fromStdString(folder).chopped(1)));
    // QFileSystemModel reads folders in the background; the rows appear some time after the dialog
    // is made, hence the wait of up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(columns->rowCount(root), 2, 10000);
    // The name belongs to the list inside Qt's own dialog, not to a widget of the program.
    const auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // The order of the two rows is not assumed; the name decides what is expected.
    for (int row = 0; row < 2; ++row) {
        const QString name = columns->index(row, 0, root).data().toString();
        const QString size = columns->index(row, 1, root).data().toString();
        const QString type = columns->index(row, 2, root).data().toString();
        const QString date = columns->index(row, 3, root).data().toString();
        if (name == QStringLiteral("sub")) {
            EXPECT_EQ(size, QString());
            EXPECT_EQ(type, utf("Папка"));
        } else {
            EXPECT_EQ(name, QStringLiteral("a.txt"));
            EXPECT_EQ(size, utf("1,48 КБ"));
        }
        // The expected date is made from the model's own time for the same row, so the check does
        // not depend on when the test runs.
        const QDateTime modified =
            files->lastModified(columns->mapToSource(columns->index(row, 3, root)));
        EXPECT_EQ(
            date,
            QLocale(QLocale::Russian, QLocale::Russia).toString(modified, QLocale::ShortFormat))
            << name.toStdString();
        // Each shows whole, not cut in the middle.
        const QHeaderView* header = list->header();
        const QFontMetrics metrics(list->font());
        // The width of the text in the list's font has to be smaller than the column, or the text
        // would be cut.
        EXPECT_GT(header->sectionSize(1), metrics.horizontalAdvance(size)) << name.toStdString();
        EXPECT_GT(header->sectionSize(2), metrics.horizontalAdvance(type)) << name.toStdString();
        EXPECT_GT(header->sectionSize(3), metrics.horizontalAdvance(date)) << name.toStdString();
    }
}

TEST_F(Documents, ADropOfThreeFilesOpensOnlyTheLast) {
    const std::string z = write("z.txt", prose(2));
    const std::string a = write("a.txt", "a"), b = write("b.txt", "b"), c = write("c.txt", "cc");
    open(z);
    form->FilesDropped(
        {QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c)});
    EXPECT_EQ(form->windowTitle(), caption(c));
    EXPECT_EQ(form->Document().TextLength(), 2);
    EXPECT_EQ(entry(0).Path, c);
    // z follows directly after c, so a and b were not opened on the way; they would have taken
    // entries of their own.
    EXPECT_EQ(entry(1).Path, z);
    EXPECT_EQ(entry(2), Entry{});

    // A bare name is looked for in the current directory.
    write("bare.txt", "bare");
    // The test's directory is the current one here, so the full path is expected in the title and
    // in the document.
    form->FilesDropped({QStringLiteral("bare.txt")});
    EXPECT_EQ(form->windowTitle(), caption(dir + "bare.txt"));
    EXPECT_EQ(form->Document().Path(), dir + "bare.txt");
}

// The menu entry starts the program with the file to open; one that cannot be opened is named
// in a message (for a missing one, the words of the Open dialog), and the document stored at
// the last exit stays open at its place.
TEST_F(Documents, AnArgumentThatCannotBeOpenedSaysWhyAndTheStoredDocumentStays) {
    const std::string a = write("a.txt", prose(40));
    open(a);
    startAndReadOneLine();
    // The reading is stopped before the exit, so the place noted next is final.
    form->N5Click();
    const std::int64_t pozic = form->Document().Pozic(), words = form->Document().WWord();
    form.reset(); // the exit stores a at its place
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_EQ(form->windowTitle(), caption(a)) << "the stored document reopens at start";
    ASSERT_EQ(form->Document().Pozic(), pozic);

    const std::string missing = dir + "no/such/file.txt";
    const struct Case {
        std::string path, message;
    } cases[] = {
        {missing, missing + "\nФайл не найден.\nПроверьте правильность указанного имени файла."},
        {dir, dir + "\nФайл не открыт: это не обычный файл, или его нельзя прочитать."},
    };
    // Both cases run on the same form, so the second also shows that the first left nothing
    // changed.
    for (const Case& c : cases) {
        // Cleared for each case, so exactly one message is expected per path.
        log->shown.clear();
        form->FilesDropped({QString::fromStdString(c.path)});
        EXPECT_EQ(log->shown, std::vector<std::string>{cp(c.message.c_str())}) << c.path;
        EXPECT_EQ(form->windowTitle(), caption(a)) << c.path;
        EXPECT_EQ(form->Document().Path(), a) << c.path;
        EXPECT_EQ(form->Document().Pozic(), pozic) << c.path;
        EXPECT_EQ(form->Document().WWord(), words) << c.path;
        EXPECT_TRUE(form->Widgets().N5->isEnabled()) << c.path;
        // The store must keep the place of a as well, or the next start would lose it.
        EXPECT_EQ(entry(0), (Entry{a, pozic, words, 1251})) << c.path;
    }
}

TEST_F(Documents, ADropWhileReadingGoesOnFromTheNewDocumentsFirstCharacter) {
    const std::string a = write("a.txt", prose(40));
    const std::string b = write("b.txt", cp("Новая книга."));
    open(a);
    startAndReadOneLine();
    const std::int64_t leftPozic = form->Document().Pozic();

    // Unlike the Open command, which leaves the reading stopped, a drop during a reading carries
    // on in the new document.
    form->FilesDropped({QString::fromStdString(b)});
    EXPECT_TRUE(form->Session().Running());
    EXPECT_TRUE(form->Session().BeatTimer().Enabled());
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_EQ(form->Document().TextLength(), 12);
    EXPECT_TRUE(showsGlyph(0)) << "the button still offers to stop";
    EXPECT_EQ(entry(1).Path, a);
    // The left document's place is stored although the session did not stay stopped in between.
    EXPECT_EQ(entry(1).Pozic, leftPozic);

    // The one line of b, counted from its first character, ends the reading.
    form->Session().Beat();
    // "Новая книга." is 12 characters and 2 words and fits on one line, so a single beat reaches
    // the end.
    EXPECT_EQ(form->Document().Pozic(), 12);
    EXPECT_EQ(form->Document().WWord(), 2);
    EXPECT_FALSE(form->Session().Running());
}

TEST_F(Documents, ClipboardReadWhileAFileIsOpenThenAFailedRead) {
    const std::string a = write("a.txt", prose(40));
    open(a);
    // The end of the first sentence: 57 characters and 11 words.
    form->Document().SetPozic(57);
    form->Document().SetWWord(11);
    clipboard = cp("Текст из буфера обмена");

    form->ReadBuferClick();
    EXPECT_EQ(form->windowTitle(), cp1251::toQString(Rus().TitleClipboardData));
    EXPECT_TRUE(form->Widgets().SaveBufer->isVisible());
    EXPECT_TRUE(form->Widgets().FileRazdel->isVisible());
    // Clipboard text takes no entry, so a stays entry 0 but is no longer the current document and
    // therefore appears in the menu.
    EXPECT_EQ(menuPaths(), std::vector<std::string>{a});
    EXPECT_EQ(entry(0), (Entry{a, 57, 11, 1251}));
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_EQ(form->Document().TextLength(), std::int64_t(clipboard->size()));
    EXPECT_TRUE(form->Widgets().N5->isEnabled());
    EXPECT_FALSE(form->Widgets().SpeedButton2_Start->isHidden());
    EXPECT_TRUE(log->shown.empty());

    // From here the clipboard fails. The text read before was the document, so the form ends with
    // none: the start button is hidden, and the start command and the encoding menu are off.
    clipboard.reset();
    form->ReadBuferClick();
    EXPECT_TRUE(form->Widgets().SpeedButton2_Start->isHidden());
    EXPECT_FALSE(form->Widgets().N5->isEnabled());
    EXPECT_FALSE(form->Widgets().N11->menuAction()->isEnabled());
    EXPECT_EQ(form->windowTitle(), cp1251::toQString(Rus().TitleClipboardReading));
    EXPECT_EQ(log->shown, std::vector<std::string>{Rus().MsgClipboardFailed});
    EXPECT_EQ(entry(0), (Entry{a, 57, 11, 1251})) << "a failed read stores nothing";
}

TEST_F(Documents, PastedTextWithLineFeedsReadsAsSeparateWords) {
    // The clipboard gives bare line feeds; each ends a word, and reading counts every word.
    clipboard = cp("первая строка\nвторая строка\nтретья");
    form->ReadBuferClick();
    form->N5Click();
    // The limit of 40 beats makes a reading that does not end fail the check below and not hang
    // the test.
    for (int beat = 0; beat < 40 && form->Session().Running(); ++beat)
        form->Session().Beat();
    EXPECT_FALSE(form->Session().Running());
    EXPECT_EQ(form->Document().Pozic(), form->Document().TextLength());
    // The words on both sides of a line feed count separately: 2 + 2 + 1.
    EXPECT_EQ(form->Document().WWord(), 5);
}

TEST_F(Documents, ADocumentShortenedWhileReadEndsWhereItsFileNowEnds) {
    const std::string path = write("shrinks.txt", prose(300)); // about 17 KB
    open(path);
    form->N5Click();
    ASSERT_TRUE(form->Session().Running());
    // The file is cut under the open reader: 17100 bytes were announced at opening and 5000 are
    // left.
    ASSERT_EQ(::truncate(path.c_str(), 5000), 0);
    for (int beat = 0; beat < 2000 && form->Session().Running(); ++beat)
        form->Session().Beat();
    EXPECT_FALSE(form->Session().Running());
    // The length, the indicator and the status bar all have to take the new end, not just the
    // place.
    EXPECT_EQ(form->Document().TextLength(), 5000);
    EXPECT_EQ(form->Document().Pozic(), 5000);
    EXPECT_EQ(form->Session().Indicator()->Total(), 5000);
    EXPECT_EQ(panel0(), utf("Файл 5000 байт"));
}

TEST_F(Documents, AFailedClipboardReadKeepsTheFile) {
    const std::string a = write("a.txt", prose(40));
    open(a);
    startAndReadOneLine();
    const std::int64_t pozic = form->Document().Pozic();
    // No clipboard text is set, so this read fails. The document is a file and not clipboard text,
    // so it stays open and the only lasting effect is that reading stops.
    form->ReadBuferClick();
    EXPECT_EQ(form->windowTitle(), caption(a));
    EXPECT_EQ(log->shown, std::vector<std::string>{Rus().MsgClipboardFailed});
    EXPECT_TRUE(form->Widgets().N5->isEnabled());
    EXPECT_FALSE(form->Widgets().SaveBufer->isVisible());
    EXPECT_FALSE(form->Session().Running());
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Document().Reader().CharPosition(), pozic);
}

TEST_F(Documents, ClipboardReadWithNoDocumentKeepsTheStoredPlace) {
    {
        // The block ends the store object's life before the form works with the same file.
        TRegOrIni store;
        store.WriteString("Files", "PreviousFile", dir + "last.txt");
        store.WriteInt64("Files", "PreviousFilePozic", 300);
    }
    // As at start-up with reopening switched off: the path is known, nothing is loaded.
    form->Document().SetPath(dir + "last.txt");
    const QString before = form->windowTitle();
    // The first read fails and must leave even the title as it was.
    form->ReadBuferClick();
    EXPECT_EQ(form->windowTitle(), before);
    clipboard = cp("текст");
    form->ReadBuferClick();
    // The document's own place is zero, as nothing was loaded. Writing it on the change to
    // clipboard text would wipe out the stored 300.
    EXPECT_EQ(entry(0).Pozic, 300);
}

TEST_F(Documents, SavingClipboardTextUnderANewName) {
    clipboard = prose(5);
    form->ReadBuferClick();
    // A place inside the pasted text, so that the checks after saving can tell whether it was kept
    // or set to zero.
    form->Document().SetPozic(116);
    form->Document().SetWWord(20);
    const std::string name = dir + "saved.txt";
    answers.push_back(name);
    form->SaveBuferClick();
    EXPECT_EQ(asked.back(), TFileDialog::Kind::Save);
    EXPECT_EQ(form->windowTitle(), caption(name));
    EXPECT_EQ(form->Document().Path(), name);
    EXPECT_EQ(slurp(name), *clipboard);
    // Once it has a name, the text becomes an ordinary document and takes entry 0 with its place.
    EXPECT_EQ(entry(0), (Entry{name, 116, 20, 1251}));
    EXPECT_EQ(form->Document().Pozic(), 116);
    // The reader now works on the new file and has to stand at the kept place there.
    EXPECT_EQ(form->Document().Reader().CharPosition(), 116);
    EXPECT_FALSE(form->Widgets().SaveBufer->isVisible());
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(Documents, SavingUnderAnExistingNameCreatesNothing) {
    const std::string existing = write("exists.txt", "keep me");
    clipboard = cp("новый текст");
    form->ReadBuferClick();
    answers.push_back(existing);
    form->SaveBuferClick();
    // The old contents come first: refusing the name must not have truncated the file.
    EXPECT_EQ(slurp(existing), "keep me");
    EXPECT_EQ(log->shown, std::vector<std::string>{Rus().MsgNotCreatedHead + existing +
                                                   Rus().MsgNotCreatedTail});
    // After the refusal the pasted text is still the document and can still be saved under another
    // name.
    EXPECT_EQ(form->windowTitle(), cp1251::toQString(Rus().TitleClipboardData));
    EXPECT_TRUE(form->Widgets().SaveBufer->isVisible());

    // Cancel in the Save dialog does nothing at all.
    answers.push_back(std::nullopt);
    form->SaveBuferClick();
    // Still the one message from the refusal above.
    EXPECT_EQ(log->shown.size(), 1u);
    EXPECT_TRUE(form->Widgets().SaveBufer->isVisible());
}

TEST_F(Documents, SavedTextKeepsTheEncodingChosenForIt) {
    clipboard = prose(5);
    form->ReadBuferClick();
    // The choice by hand has to survive the move from clipboard text to a file; the entry, the
    // reader and the menu must agree on it.
    form->KOD_Click(form->Widgets().KOD_KOI8_R);
    answers.push_back(dir + "koi.txt");
    form->SaveBuferClick();
    EXPECT_EQ(form->Document().Reader().GetEncoding(), codepages::Koi8R);
    EXPECT_EQ(entry(0).Kod, codepages::Koi8R);
    EXPECT_TRUE(form->Widgets().KOD_KOI8_R->isChecked());
}

TEST_F(Documents, AnEmptyFileReachesTheEndAtOnce) {
    open(write("empty.txt", ""));
    EXPECT_EQ(form->Document().TextLength(), 0);
    EXPECT_EQ(panel0(), utf("Файл 0 байт"));
    EXPECT_TRUE(form->Widgets().N5->isEnabled());
    // With no character to read, the start itself reports the end of the file.
    form->N5Click();
    EXPECT_EQ(log->shown, std::vector<std::string>{Rus().MsgEndOfFile});
    // Whether the session still counts as running is left open; if it does, it is stopped before
    // the form goes.
    if (form->Session().Running()) form->N5Click();
}

TEST_F(Documents, RecentDocumentsKeepTheirPlacesAndReopenThere) {
    const std::string a = write("a.txt", prose(10)), b = write("b.txt", prose(11)),
                      c = write("c.txt", prose(12));
    open(a);
    // An encoding other than the detected one, so that the 866 in entry 2 proves that the choice
    // is stored with the place.
    form->KOD_Click(form->Widgets().KOD_Dos866);
    form->Document().SetPozic(70);
    form->Document().SetWWord(12);
    open(b);
    form->Document().SetPozic(30);
    form->Document().SetWWord(5);
    open(c);
    EXPECT_EQ(entry(0), (Entry{c, 0, 0, 1251}));
    EXPECT_EQ(entry(1), (Entry{b, 30, 5, 1251}));
    EXPECT_EQ(entry(2), (Entry{a, 70, 12, 866}));
    EXPECT_EQ(menuPaths(), (std::vector<std::string>{b, a}));

    // File2 shows entry 2, which is a; b is at entry 1 and c is current.
    form->Widgets().File2->trigger();
    EXPECT_EQ(form->windowTitle(), caption(a));
    // A document picked from the menu returns to its stored place, while one chosen in the Open
    // dialog starts at zero.
    EXPECT_EQ(form->Document().Pozic(), 70);
    EXPECT_EQ(form->Document().WWord(), 12);
    EXPECT_EQ(form->Document().Reader().GetEncoding(), codepages::Dos866);
    EXPECT_TRUE(form->Widgets().KOD_Dos866->isChecked());
    EXPECT_EQ(form->Document().Reader().CharPosition(), 70);
    EXPECT_EQ(form->Session().Indicator()->Position(), 70);
    EXPECT_EQ(entry(0), (Entry{a, 70, 12, 866}));
    EXPECT_EQ(entry(1), (Entry{c, 0, 0, 1251}));
    EXPECT_EQ(entry(2), (Entry{b, 30, 5, 1251}));
    // The chosen entry has moved and was not copied, so there are still three.
    EXPECT_EQ(entry(3), Entry{});
    EXPECT_EQ(menuPaths(), (std::vector<std::string>{c, b}));
}

TEST_F(Documents, OpeningAListedDocumentMovesItToEntryZeroAtTheStart) {
    std::vector<std::string> d;
    for (int i = 0; i < 4; ++i) {
        d.push_back(write("d" + std::to_string(i) + ".txt", prose(3 + i)));
        open(d.back());
        form->Document().SetPozic(10 + i);
    }
    // The Open dialog is used, not the menu, so the stored place 10 is dropped and reading starts
    // at zero.
    open(d[0]); // listed at entry 3
    EXPECT_EQ(entry(0), (Entry{d[0], 0, 0, 1251}));
    EXPECT_EQ(entry(1).Path, d[3]);
    // Document 3 was opened last and given the place 10 + 3, which was stored when it was left.
    EXPECT_EQ(entry(1).Pozic, 13);
    EXPECT_EQ(entry(3).Path, d[1]);
    // Four documents fill entries 0 to 3; a fifth would be a duplicate of the reopened one.
    EXPECT_EQ(entry(4), Entry{});
    EXPECT_EQ(menuPaths(), (std::vector<std::string>{d[3], d[2], d[1]}));
}

TEST_F(Documents, FileStringLimitsTheMenuAndTheStore) {
    std::vector<std::string> f;
    for (int i = 0; i < 10; ++i) {
        f.push_back(write("f" + std::to_string(i) + ".txt", "x"));
        open(f.back());
    }
    // Ten files were opened: f[9] is current and the other nine fill the menu.
    EXPECT_EQ(menuPaths(),
              (std::vector<std::string>{f[8], f[7], f[6], f[5], f[4], f[3], f[2], f[1], f[0]}));
    clipboard = cp("текст");
    // With clipboard text current, f[9] joins the menu from entry 0, and the limit of nine pushes
    // f[0] out.
    form->ReadBuferClick();
    EXPECT_EQ(menuPaths(),
              (std::vector<std::string>{f[9], f[8], f[7], f[6], f[5], f[4], f[3], f[2], f[1]}));

    // With a limit of zero the current document is still stored, but the menu and its separator
    // disappear.
    form->Live().Set(&StoredSettings::FileString, 0);
    open(f[0]);
    EXPECT_TRUE(menuPaths().empty());
    EXPECT_FALSE(form->Widgets().FileRazdel->isVisible());
    EXPECT_EQ(entry(0).Path, f[0]);
    TRegOrIni store;
    // The default value coming back shows that the key is absent, not just empty.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(store.ReadString("Files", "PreviousFile" + std::to_string(n), "<none>"),
                  "<none>");
}

TEST_F(Documents, APathTheIniFileCannotHoldIsNeitherListedNorStoredAndOverwritesNothing) {
    const std::string a = write("a.txt", prose(40));
    // A line feed is allowed in a Linux file name, but would break a line of the INI file in two.
    const std::string broken = write("line\nbreak.txt", prose(30));
    open(a);
    startAndReadOneLine();
    const std::int64_t aPozic = form->Document().Pozic(), aWords = form->Document().WWord();
    open(broken);
    EXPECT_EQ(form->windowTitle(), caption(broken)) << "it opens and reads as any document";
    startAndReadOneLine();
    form->N5Click();
    // Entry 0 still belongs to a. The place reached in the unstorable document must not be written
    // over it, as the two would then be mixed.
    EXPECT_EQ(entry(0), (Entry{a, aPozic, aWords, 1251}));
    // The menu leaves out the current document, not entry 0 as such; here these differ, so a is
    // shown.
    EXPECT_EQ(menuPaths(), std::vector<std::string>{a}) << "a is not the current document";

    const std::string c = write("c.txt", prose(5));
    open(c); // leaving the unstorable document writes no place for it
    EXPECT_EQ(entry(0), (Entry{c, 0, 0, 1251}));
    // Opening c moves a down with the place it had when it was left.
    EXPECT_EQ(entry(1), (Entry{a, aPozic, aWords, 1251}));
    EXPECT_EQ(entry(2), Entry{});

    open(broken);
    form->Document().SetPozic(7);
    form->SaveSettings(); // the exit save writes none of the four keys
    EXPECT_EQ(entry(0), (Entry{c, 0, 0, 1251}));
    // A part of the name is looked for, as the line feed would split the whole one.
    EXPECT_EQ(slurp(dir + "Vornalet.ini").find("break"), std::string::npos);
}

TEST_F(Documents, OpeningADocumentRewritesTheStoreOnceAndKeepsNoEntryBeyondTheKeptNumber) {
    form->Live().Set(&StoredSettings::FileString, 2);
    std::vector<std::string> f;
    for (int i = 0; i < 4; ++i)
        f.push_back(write("f" + std::to_string(i) + ".txt", "x y"));
    open(f[0]);
    for (int i = 1; i < 4; ++i) {
        // The counter runs on through the whole program, so the difference around one opening is
        // taken.
        const auto before = store::replacedFiles();
        open(f[i]);
        // Storing the left place and moving the list have to go out together in one replacement of
        // the file.
        EXPECT_EQ(store::replacedFiles() - before, 1u) << "leaving one and listing the other";
    }
    const std::string text = slurp(dir + "Vornalet.ini");
    // A number above the limit of 2 from each family of keys: path, place and encoding.
    for (const char* gone : {"PreviousFile3", "PreviousFilePozic4", "PreviousFileKOD9"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    EXPECT_EQ(menuPaths(), (std::vector<std::string>{f[2], f[1]}));
}

TEST_F(Documents, AStoredPlaceBeyondAShortenedDocument) {
    const std::string a = write("a.txt", prose(10)), b = write("b.txt", prose(2));
    open(a);
    // Inside the 570 bytes the file has now; it is cut to 10 after the document was left.
    form->Document().SetPozic(300);
    open(b);
    std::filesystem::resize_file(a, 10);
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->windowTitle(), caption(a));
    // Opening keeps the stored number although it lies past the end, while the reader stands at
    // the start.
    EXPECT_EQ(form->Document().Pozic(), 300);
    EXPECT_EQ(form->Document().TextLength(), 10);
    EXPECT_EQ(form->Document().Reader().CharPosition(), 0);
    // The start finds the place beyond the text, reports the end and sets the place back to zero.
    form->N5Click();
    EXPECT_EQ(log->shown, std::vector<std::string>{Rus().MsgEndOfFile});
    EXPECT_EQ(form->Document().Pozic(), 0);
    if (form->Session().Running()) form->N5Click();
}

TEST_F(Documents, ARecentDocumentThatIsGoneChangesNothing) {
    const std::string a = write("a.txt", prose(10)), b = write("b.txt", prose(2));
    open(a);
    open(b);
    form->Document().SetPozic(40);
    // Removed after it was listed, so the menu still offers it.
    std::filesystem::remove(a);
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->windowTitle(), caption(b));
    EXPECT_EQ(form->Document().Pozic(), 40);
    // The entry stays in the menu, and b keeps its title and place as the current document.
    EXPECT_EQ(menuPaths(), std::vector<std::string>{a});
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(Documents, PathsDifferingInCaseAreDifferentEntries) {
    // Needs a file system that tells case apart; otherwise both names would be one file.
    const std::string upper = write("Doc.txt", "upper"), lower = write("doc.txt", "lower");
    open(upper);
    open(lower);
    EXPECT_EQ(entry(0).Path, lower);
    EXPECT_EQ(entry(1).Path, upper);
    EXPECT_EQ(menuPaths(), std::vector<std::string>{upper});
}

TEST_F(Documents, PathsThat1251CannotSpellOpenListAndRoundTrip) {
    // Holds Chinese and Greek letters, which Windows-1251 lacks, and an ampersand, which has a
    // meaning of its own in menu texts.
    const std::string odd = write("中文 Ελληνικά & co.txt", prose(2));
    const std::string other = write("other.txt", prose(3));
    open(odd);
    EXPECT_EQ(form->windowTitle(), caption(odd));
    open(other);
    EXPECT_EQ(menuPaths(), std::vector<std::string>{odd});
    // A single ampersand would mark a shortcut letter in a Qt menu, so it is doubled to be shown.
    EXPECT_TRUE(form->Widgets().File1->text().contains(utf("中文 Ελληνικά && co.txt")));
    EXPECT_EQ(entry(1).Path, odd);
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->windowTitle(), caption(odd));
    EXPECT_EQ(form->Document().TextLength(), std::int64_t(prose(2).size()));
    // The path is looked for byte by byte, so the INI file has to hold it in UTF-8 and not
    // escaped.
    EXPECT_NE(slurp(dir + "Vornalet.ini").find(odd), std::string::npos);
}

TEST_F(Documents, ALongPathIsShortenedInTheMenuAndOpenedByItsFullPath) {
    std::string sub = dir;
    for (int i = 0; i < 4; ++i) {
        // Four folder names of 60 letters make a long path, while each name stays below the usual
        // limit of 255 bytes.
        sub += std::string(60, char('a' + i)) + "/";
        std::filesystem::create_directory(sub);
    }
    const std::string deep = sub + "deep.txt";
    std::ofstream(deep) << prose(2);
    open(deep);
    open(write("other.txt", "x"));
    const QString shownText = form->Widgets().File1->text();
    EXPECT_LT(shownText.size(), QString::fromStdString(deep).size());
    // U+2026 is the ellipsis put in place of the cut part; the file name at the end has to stay
    // readable.
    EXPECT_TRUE(shownText.contains(QChar(0x2026)));
    EXPECT_TRUE(shownText.endsWith(utf("deep.txt")));
    // The opening has to use the path kept with the action, since the shown text no longer names a
    // file.
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->windowTitle(), caption(deep));
}

TEST_F(Documents, EncodingMenuReexpressesLengthAndPlace) {
    const std::string path = write("ascii.txt", std::string(1001, 'a'));
    open(path);
    EXPECT_TRUE(form->Widgets().N11->menuAction()->isEnabled());
    EXPECT_TRUE(form->Widgets().KOD_Windows1251->isChecked());
    form->Widgets().KOD_Unicode->trigger();
    // 1001 bytes make 500 whole UTF-16 characters; the odd last byte is left out, so the status
    // bar speaks of 1000 bytes.
    EXPECT_EQ(form->Document().TextLength(), 500);
    EXPECT_EQ(form->Session().Indicator()->Total(), 500);
    EXPECT_EQ(panel0(), utf("Файл 1000 байт(500)"));
    EXPECT_TRUE(form->Widgets().KOD_Unicode->isChecked());
    form->KOD_Click(form->Widgets().KOD_Windows1251);
    EXPECT_EQ(form->Document().TextLength(), 1001);
    EXPECT_EQ(panel0(), utf("Файл 1001 байт"));
    EXPECT_TRUE(form->Widgets().KOD_Windows1251->isChecked());

    // At an odd byte the reader moves on one byte; the place is that byte's character.
    form->Document().SetPozic(3);
    // Seek(2) goes with the place 3 set above, as Seek(4) goes with character 5 in the UTF-8 test.
    form->Document().Reader().Seek(2);
    form->KOD_Click(form->Widgets().KOD_Unicode);
    // Byte 3 moves on to byte 4, and 4 / 2 gives character 2.
    EXPECT_EQ(form->Document().Reader().CharPosition(), 2);
    EXPECT_EQ(form->Document().Pozic(), 2);
    EXPECT_EQ(form->Session().Indicator()->Position(), 2);
}

TEST_F(Documents, Utf8DocumentsOpenCountCharactersAndComeBackInTheirEncoding) {
    // 20 Cyrillic letters (2 bytes each), 3 spaces, 2 line feeds, a euro sign (3 bytes).
    const std::string text = "Один два три\nчетыре пять\n€";
    const std::string path = write("utf8.txt", text);
    const std::string other = write("other.txt", prose(3));
    open(path);
    EXPECT_EQ(form->Document().Reader().GetEncoding(), codepages::Utf8);
    EXPECT_TRUE(form->Widgets().KOD_Utf8->isChecked());
    EXPECT_EQ(form->Widgets().KOD_Utf8->text(), utf("Юникод (UTF-8)"));
    EXPECT_EQ(form->Document().TextLength(), 26);
    EXPECT_EQ(form->Session().Indicator()->Total(), 26);
    // 20 x 2 + 3 + 2 + 3 = 48 bytes and 20 + 3 + 2 + 1 = 26 characters.
    EXPECT_EQ(panel0(), utf("Файл 48 байт(26)"));

    // To Windows-1251 and back on the same byte: "два" begins at character 5, byte 9.
    form->Document().Reader().Seek(4);
    form->KOD_Click(form->Widgets().KOD_Windows1251);
    // "Один" takes 8 bytes and the space one more, so the same spot is number 9 when each byte is
    // a character.
    EXPECT_EQ(form->Document().Pozic(), 9);
    EXPECT_EQ(form->Document().TextLength(), 48);
    EXPECT_EQ(panel0(), utf("Файл 48 байт"));
    form->KOD_Click(form->Widgets().KOD_Utf8);
    EXPECT_EQ(form->Document().Pozic(), 5);
    EXPECT_EQ(form->Session().Indicator()->Position(), 5);
    // The reader hands out Windows-1251 bytes whatever the file's encoding is.
    EXPECT_EQ(form->Document().Reader().NextChar(), static_cast<unsigned char>(cp("д")[0]));

    // Stored as 65001 with its place, and reopened so.
    form->Document().SetPozic(13);
    form->Document().SetWWord(3);
    open(other);
    EXPECT_EQ(entry(1), (Entry{path, 13, 3, codepages::Utf8}));
    form->Widgets().File1->trigger();
    EXPECT_EQ(form->Document().Reader().GetEncoding(), codepages::Utf8);
    EXPECT_TRUE(form->Widgets().KOD_Utf8->isChecked());
    // "Один два три" and its line feed are 13 characters and 3 words, so the next character is the
    // first letter of "четыре".
    EXPECT_EQ(form->Document().Pozic(), 13);
    EXPECT_EQ(form->Document().Reader().NextChar(), static_cast<unsigned char>(cp("ч")[0]));
}

TEST_F(Documents, Cp866ShowsItsDotAndBullet) {
    open(write("866.txt", "\xFA\xF9\xB3"));
    // Three bytes are a thin basis for detection, so the encoding is set by hand.
    form->KOD_Click(form->Widgets().KOD_Dos866);
    EXPECT_TRUE(form->Widgets().KOD_Dos866->isChecked());
    // Back to the first byte, so that the three reads below meet the bytes in order.
    form->Document().Reader().Rewind();
    EXPECT_EQ(form->Document().Reader().NextChar(), 0xB7);
    EXPECT_EQ(form->Document().Reader().NextChar(), 0x95);
    EXPECT_EQ(form->Document().Reader().NextChar(), 0x20);
}

TEST_F(Documents, SwitchingTheEncodingWhileReadingGoesOnAtTheSamePlace) {
    open(write("a.txt", prose(40)));
    startAndReadOneLine();
    const std::int64_t pozic = form->Document().Pozic();
    form->KOD_Click(form->Widgets().KOD_KOI8_R);
    EXPECT_TRUE(form->Session().Running());
    // Both encodings have one byte per character, so the place keeps its number.
    EXPECT_EQ(form->Document().Pozic(), pozic);
    form->Session().Beat();
    EXPECT_GT(form->Document().Pozic(), pozic);
    form->N5Click();
}

// Many tests call the handlers directly; here the menu items and the button are used, to show that
// they reach the same commands.
TEST_F(Documents, CommandsAreWired) {
    const std::string a = write("a.txt", "abc");
    answers.push_back(a);
    form->Widgets().N2->trigger();
    EXPECT_EQ(form->windowTitle(), caption(a));
    answers.push_back(std::nullopt);
    form->Widgets().SpeedButton1_Open->click();
    // The menu item and the button have each asked once for a file.
    EXPECT_EQ(asked.size(), 2u);
    form->Widgets().KOD_Mac->trigger();
    EXPECT_EQ(form->Document().Reader().GetEncoding(), codepages::Mac);
    clipboard = cp("буфер");
    form->Widgets().ReadBufer->trigger();
    EXPECT_EQ(form->windowTitle(), cp1251::toQString(Rus().TitleClipboardData));
    // Cancel is enough, as the check is that the Save dialog was asked for.
    answers.push_back(std::nullopt);
    form->Widgets().SaveBufer->trigger();
    EXPECT_EQ(asked.back(), TFileDialog::Kind::Save);
}

TEST(FileDialogs, AreSetUpAsDesigned) {
    auto open = filedialogs::MakeDialog(TFileDialog::Kind::Open, "", nullptr);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(
        open->nameFilters(),
        (QStringList{utf("Текстовые файлы (*.txt *.fb2 *.fb2.zip *.epub *.docx *.odt *.html "
                         "*.htm *.pdf *.zip)"),
                     utf("Книги (*.fb2 *.fb2.zip *.epub)"),
                     utf("Документы (*.docx *.odt *.html *.htm *.pdf)"), utf("Все файлы (*)")}));
    auto save = filedialogs::MakeDialog(TFileDialog::Kind::Save, "/tmp/x.txt", nullptr);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("txt"));
    EXPECT_EQ(save->nameFilters(), QStringList{utf("Текстовые файлы (*.txt)")});
    // Qt does not ask about overwriting, because the save command itself refuses an existing name.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    // The folder comes from the path passed in, without the file name.
    EXPECT_EQ(save->directory().absolutePath(), QStringLiteral("/tmp"));
}

TEST(FileDialogs, LeaveNoToolkitSettingsFileBehind) {
    const std::string config = testenv::freshDir("toolkit_config");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // Qt's file dialog may keep its own state in QtProject.conf in the configuration folder, so
    // that folder is replaced by an empty one.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    {
        auto dialog = filedialogs::MakeDialog(TFileDialog::Kind::Open, config + "x.txt", nullptr);
        // Changing the folder gives the dialog some state that it could want to keep; the end of
        // the block destroys it before the checks.
        dialog->setDirectory(QString::fromStdString(config));
    }
    qputenv("XDG_CONFIG_HOME", old);
    EXPECT_FALSE(std::filesystem::exists(config + "QtProject.conf"));
    // Stricter than the check before: a file under another name would fail as well.
    EXPECT_TRUE(std::filesystem::is_empty(config));
}

TEST(FileDialogs, ANewNameIsCreatedOnlyWhenConfirmed) {
    testsupport::ScopedMessages service;
    const std::string dir = testenv::freshDir("confirm");
    std::ofstream(dir + "there.txt") << "x";
    EXPECT_TRUE(filedialogs::ConfirmCreate(dir + "there.txt"));
    // An existing name is accepted without a question.
    EXPECT_TRUE(service->asked.empty());
    // The fake service has not yet been told to agree, so its answer counts as a refusal.
    EXPECT_FALSE(filedialogs::ConfirmCreate(dir + "new.txt"));
    service->answer = true;
    EXPECT_TRUE(filedialogs::ConfirmCreate(dir + "new.txt"));
    // Two questions for three calls: one for each call with the new name.
    EXPECT_EQ(service->asked.size(), 2u);
}
