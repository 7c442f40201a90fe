// The history as the real window keeps it: a row for each way a run of reading ends, none
// with saving off, the progress window from the menu, and the clearing on the saving page.
#include "app/TForm1Widgets.h"
#include "history/ProgressWindow.h"
#include "history/RunLog.h"
#include "history/RunTableModel.h"
#include "source/FileDialogs.h"
#include "store/LiveSettings.h"
#include "tests/display/ReadingWindowFixture.h"
#include "tests/history/GeneratedRuns.h"
#include "tests/settings_dialog/DialogFixture.h"

#include "platform/TerminationFlag.h"
#include "store/FileView.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sys/stat.h>

using namespace history;

namespace {

// Each word is five letters and a space, six bytes in cp1251, so prose(400) is 400 words and 2400
// characters. The expected counts at the end of the document rest on this.
std::string prose(int words) {
    std::string text;
    for (int i = 0; i < words; ++i)
        text += "слово ";
    return cp1251::fromQString(QString::fromStdString(text));
}

} // namespace

class HistoryWindow : public ReadingWindow {
protected:
    // The base fixture has already built a window. It is replaced by one over a RunLog on a fresh
    // file, so what was set on the first window, such as the text measure, has to be set again.
    void SetUp() override {
        ReadingWindow::SetUp();
        path = QString::fromStdString(testenv::freshDir("history-window")) + "history.sqlite";
        // The window again, over a history of the test's own, as the program hands it one.
        log = std::make_unique<RunLog>(path);
        // Destroyed first on its own: assigning directly would build the second window while the
        // first still exists.
        form.reset();
        form = std::make_unique<TForm1>(*log);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        form->View().SetTextMeasure(&measure);
        form->View().Recalc();
        // Loaded with nothing stored; the runs are saved as when the settings are.
        storePlace().SetMode(StoreMode::current);
        form->Live().Set(&StoredSettings::SaveStat, true);
        Layout(1000, 3, 1000);
        Load(prose(400));
    }
    // The log goes last because the window was built on a reference to it. The chooser is set
    // through a free function and would outlast this fixture, so it is emptied for the next test.
    void TearDown() override {
        ReadingWindow::TearDown();
        filedialogs::setChooser({});
        log.reset();
    }
    // Opens the file afresh on each call, so it sees what has been written and not what the log
    // still holds. A failed open gives an empty list; tests that care whether the file exists ask
    // QFile.
    std::vector<RunRecord> Rows() {
        RunStore store(path);
        return store.Open(false) ? store.All() : std::vector<RunRecord>{};
    }
    // Starts, reads `lines` lines over `ms` milliseconds.
    void Read(int lines, std::int64_t ms) {
        // N5Click starts reading here and stops it when called during a run. Two beats are allowed
        // for each line, and the loop ends early if the session does. The clock then jumps by the
        // whole duration, so Read(3, 6000) gives a row of 3 lines and 6000 ms. The run is left
        // going for the caller to end.
        form->N5Click();
        for (int i = 0; i < 2 * lines && form->Session().Running(); ++i)
            Beat();
        clock->now += ms;
    }

    QString path;
    std::unique_ptr<RunLog> log;
};

TEST_F(HistoryWindow, EachWayARunEndsWritesARowOfWhatItRead) {
    struct Case {
        const char* name;
        std::function<void()> end;
        RunEnd expected;
    };
    const std::string other = testenv::freshDir("other") + "other.txt";
    std::ofstream(other) << "other text";
    const std::vector<Case> cases = {
        {"stop", [&] { form->N5Click(); }, RunEnd::Stopped},
        {"resize",
         [&] {
             form->resize(form->width() + 40, form->height());
             QApplication::processEvents();
             EXPECT_FALSE(form->Session().Running());
         },
         RunEnd::Stopped},
        {"end of document", [&] { EXPECT_TRUE(ReadToTheEnd()); }, RunEnd::EndOfDocument},
        {"open another",
         [&] {
             // Answers in place of the file dialog, so the test needs nobody to choose a file.
             filedialogs::setChooser([other](TFileDialog::Kind, const std::string&) {
                 return std::optional<std::string>(other);
             });
             form->N2Click();
             EXPECT_EQ(form->Document().Path(), other);
         },
         RunEnd::Halted},
        {"exit",
         [&] {
             // Destroying the window is what ends this run. The case has to stay last, since the
             // loop uses the form at the start of each round.
             form.reset();
             log->WriteAtExit(); // as the program's exit does once the settings are stored
         },
         RunEnd::Exit},
    };
    std::size_t expectedRows = 0;
    for (const Case& c : cases) {
        // Loaded again for each case, as the one before may have read to the end or opened another
        // text.
        Load(prose(400));
        form->Document().SetPath("/books/prose.txt");
        // Alternates the mode by the count before it is raised: in the first case it is 0, so mode
        // 0 is set, and by the check below it is 1, which is odd and expects Pages. The second
        // case expects Scrolling.
        form->View().SetMode(expectedRows % 2 == 0 ? 0 : 1);
        Read(3, 6000);
        // Taken before the run is ended, because ending it may replace the document or destroy the
        // form.
        const std::int64_t words = form->Document().WWord();
        const std::int64_t chars = form->Document().Pozic();
        c.end();
        const auto rows = Rows();
        // The count goes up by one for each case, so a run written twice fails here as much as one
        // not written.
        ASSERT_EQ(rows.size(), ++expectedRows) << c.name;
        const RunRecord& r = rows.back();
        EXPECT_EQ(r.endedBy, c.expected) << c.name;
        if (c.expected == RunEnd::EndOfDocument) {
            EXPECT_EQ(r.chars, 400 * 6) << c.name;
            EXPECT_EQ(r.words, 400) << c.name;
        } else {
            EXPECT_EQ(r.lines, 3) << c.name;
            // Keeps the comparison below from passing on two zeros, or on a line count stored as
            // words.
            EXPECT_GT(words, 3) << c.name;
            EXPECT_EQ(r.words, words) << c.name;
            EXPECT_EQ(r.chars, chars) << c.name;
        }
        EXPECT_EQ(r.durationMs, 6000) << c.name;
        EXPECT_EQ(r.tempoStart, 120) << c.name;
        EXPECT_EQ(r.mode, expectedRows % 2 == 1 ? RunMode::Pages : RunMode::Scrolling) << c.name;
        // Still the text that was read, even in the case where the window has another document
        // open by now.
        EXPECT_EQ(r.document, "/books/prose.txt") << c.name;
    }
}

TEST_F(HistoryWindow, TempoAtTheEndFollowsChangesDuringTheRun) {
    form->N5Click();
    // Changed in mid-run: the row must keep the tempo of the start, 120, and take the new one for
    // the end, 60000 / 400 = 150.
    form->SetSpid(400);
    clock->now += 6000;
    form->N5Click();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tempoStart, 120);
    EXPECT_EQ(rows[0].tempoEnd, 150);
}

TEST_F(HistoryWindow, ShortRunsACancelledOpenAndSavingOffLeaveNoSecondRow) {
    // One millisecond under the limit. The next run lasts exactly 5000 ms and is written, so the
    // limit itself is long enough.
    Read(1, 4999);
    form->N5Click();
    EXPECT_FALSE(QFile::exists(path)) << "shorter than five seconds";

    Read(1, 5000);
    // An empty optional stands for a cancelled dialog.
    filedialogs::setChooser(
        [](TFileDialog::Kind, const std::string&) { return std::optional<std::string>(); });
    form->N2Click(); // halted for the Open dialog, which is cancelled: reading stays stopped
    EXPECT_FALSE(form->Session().Running());
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].endedBy, RunEnd::Halted);

    form->Live().Set(&StoredSettings::SaveStat, false); // the saving page's switch
    Read(1, 60000);
    form->N5Click();
    // Switched on again so that only the store mode can hold back the next run. Each of the two
    // switches is tested alone.
    form->Live().Set(&StoredSettings::SaveStat, true);
    storePlace().SetMode(StoreMode::notsave); // the store decision
    Read(1, 60000);
    // Ends the last run by closing the window, so that way out is covered with saving off too.
    form.reset();
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(HistoryWindow, SavingOffFromTheStartCreatesNoFile) {
    form->Live().Set(&StoredSettings::SaveStat, false);
    Read(2, 60000);
    form->N5Click();
    Read(2, 60000);
    form.reset();
    EXPECT_FALSE(QFile::exists(path));
    // In WAL mode SQLite keeps this file beside the database, so its absence is checked as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + "/history.sqlite-wal"));
}

TEST_F(HistoryWindow, TheModeMenuOpensTheProgressWindowOverTheHistory) {
    {
        // Filled over a connection of its own, which the block closes before the window reads the
        // file.
        RunStore store(path);
        ASSERT_TRUE(store.Open(true));
        ASSERT_TRUE(store.AppendMany(generated::runs(40, QDateTime::currentDateTime())));
    }
    form->Widgets().R_Progress->trigger();
    ASSERT_TRUE(form->ProgressWin());
    EXPECT_TRUE(form->ProgressWin()->isVisible());
    EXPECT_EQ(form->ProgressWin()->windowTitle(), QString::fromUtf8("Прогресс"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->ProgressWin()));
    QApplication::processEvents();
    EXPECT_EQ(form->ProgressWin()->Model->rowCount(), 40);
    // A second choice shows the history as it is then, in one window.
    Read(1, 6000);
    // The run of 6000 ms is long enough to be written and makes the 40 rows 41.
    form->N5Click();
    form->Widgets().R_Progress->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->ProgressWin()));
    QApplication::processEvents();
    EXPECT_EQ(form->ProgressWin()->Model->rowCount(), 41);
    // Counts the child windows, so a second one left open behind the first would show.
    EXPECT_EQ(form->findChildren<ProgressWindow*>().size(), 1);
}

// The window keeps a history of its own at the default place here.
class HistoryClearing : public DialogTest {
protected:
    // The variable must be set before the default path is worked out and before a test opens its
    // forms; the window and the test then use the same file in a fresh directory.
    void SetUp() override {
        DialogTest::SetUp();
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(testenv::freshDir("history-clear")));
        path = defaultHistoryPath();
    }
    // The environment belongs to the whole test process, so the old value goes back for the tests
    // that follow.
    void TearDown() override {
        DialogTest::TearDown();
        qputenv("XDG_DATA_HOME", savedDataHome);
    }
    // Gives -1 when the history cannot be opened, which keeps that apart from a cleared history
    // with 0 rows.
    std::int64_t Count() {
        RunStore store(path);
        return store.Open(false) ? store.Count() : -1;
    }
    QString path;
    QByteArray savedDataHome;
};

TEST_F(HistoryClearing, TheSavingPageAsksWhetherToClearTheHistoryToo) {
    openForms();
    dialog->Button_DeleteInfClick();
    EXPECT_TRUE(log->asked.empty()) << "no history file: nothing to ask";
    {
        RunStore store(path);
        ASSERT_TRUE(store.Open(true));
        ASSERT_TRUE(store.AppendMany(generated::runs(5, QDateTime::currentDateTime())));
    }
    // This log is the dialog fixture's and no RunLog: it collects the questions in asked and
    // replies with answer. The first reply is no, so the question is put but the five rows stay.
    log->answer = false;
    dialog->Button_DeleteInfClick();
    ASSERT_EQ(log->asked.size(), 1u);
    EXPECT_NE(cp1251::toQString(log->asked[0]).indexOf(utf("историю чтения")), -1);
    EXPECT_EQ(Count(), 5);
    log->answer = true;
    dialog->Button_DeleteInfClick();
    EXPECT_EQ(Count(), 0);
    // Clearing takes out the rows and leaves the file in place.
    EXPECT_TRUE(QFile::exists(path));
}

namespace {

// Another program's connection holding the history's write lock (BEGIN EXCLUSIVE).
class OtherProgramsLock {
public:
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
    // that needs it. The connection name is fixed, so only one such object may exist at a time.
    explicit OtherProgramsLock(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    ~OtherProgramsLock() {
        {
            // The false keeps Qt from opening the connection again if it is closed. The block ends
            // this handle before the connection is removed.
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }

private:
    static inline const QString kName = QStringLiteral("other-program");
};

// SQLite gives user_version no meaning of its own and leaves it to programs to number their
// schema. The file is a valid database with a runs table, but that table has a single column x.
void makeNewerHistory(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec("PRAGMA user_version = 9");
        QSqlQuery(db).exec("CREATE TABLE runs (x)");
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
}

} // namespace

// Last in this file: a case notes a termination signal, which stays noted in the process.
// The program ends while reading over a history it cannot use or another program has
// locked: no message box opens (after a termination signal nothing would close it), and
// the reading position is stored before the history is touched.
TEST_F(HistoryWindow, AtExitAnUnusableHistoryShowsNothingAndTheSettingsAreStoredFirst) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        bool signal = false;
    };
    // Held outside the lambda that fills it, so the lock lasts from the making of the history
    // through the whole exit of that case.
    std::unique_ptr<OtherProgramsLock> lock;
    const std::vector<Case> cases = {
        {"garbage",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A SQLite database begins with a fixed header text, which a block of one repeated
             // byte does not have.
             f.write(QByteArray(8192, '\x5a'));
         }},
        {"a newer version's", makeNewerHistory},
        {"a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }},
        {"locked by another program",
         [&](const QString& p) {
             // Makes a proper history first, so the lock is the only thing in the way.
             RunStore store(p);
             ASSERT_TRUE(store.Open(true));
             lock = std::make_unique<OtherProgramsLock>(p);
         }},
        {"garbage, after a termination signal",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, '\x5a'));
         },
         true},
    };
    for (const Case& c : cases) {
        const std::string dir = testenv::freshDir("exit");
        const QString history = QString::fromStdString(dir) + "history.sqlite";
        c.make(history);
        // The window refers to the log, so it has to go before the log is replaced.
        form.reset();
        log = std::make_unique<RunLog>(history);
        // Emptied before the next one is built: a plain assignment would construct the new object
        // first and destroy the old one after it.
        store.reset();
        store = std::make_unique<testsupport::StorePlace>("current", dir);
        form = std::make_unique<TForm1>(*log);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->View().SetTextMeasure(&measure);
        form->Live().Set(&StoredSettings::SaveStat, true);
        Layout(1000, 3, 1000);
        const std::string document = dir + "prose.txt";
        std::ofstream(document, std::ios::binary) << prose(400);
        // The text is opened from a real file and the steps of loading are done by hand. The
        // length has to be set before the indicator takes it as its total.
        ASSERT_TRUE(form->Document().Reader().Open(document, 1251));
        form->Document().SetPath(document);
        form->Document().SetTextLength(form->Document().Reader().CharCount());
        form->Session().Indicator()->SetTotal(form->Document().TextLength());
        form->Document().MarkLoaded();
        // Drops whatever was shown during the setup, so only messages from the reading and the
        // exit count.
        messages->shown.clear();
        if (c.signal) {
            Read(3, 6000);
            platform::NoteTerminationSignal();
            form->N5Click(); // a run ends over the damaged history after the signal
        }
        // Left running on purpose: destroying the window below is what ends it.
        Read(3, 60000);
        const std::int64_t pozic = form->Document().Pozic();
        // A position of 0 would not show that the reading had moved at all.
        ASSERT_GT(pozic, 0) << c.name;
        {
            // Declared before the window is destroyed and ended after it, so what the window
            // stores on closing falls within the batch.
            store::StoreBatch exitSave; // as the program's exit saves
            form.reset();
        }
        // Read back before WriteAtExit is called, which is what shows that the position does not
        // depend on the history.
        EXPECT_EQ(TRegOrIni().ReadInt64("Files", "PreviousFilePozic", -1), pozic) << c.name;
        log->WriteAtExit();
        EXPECT_TRUE(messages->shown.empty())
            << c.name << ": " << (messages->shown.empty() ? "" : messages->shown[0]);
        // Lets go of the lock before the next case; in the other cases there is none and this does
        // nothing.
        lock.reset();
    }
}
