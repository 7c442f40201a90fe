/*
 * Drives DocumentCommands through real menu actions and a button, but without the main window. The
 * fixture puts stand-alone widgets, a real ReadingDocument and a FakeSession into the context, and
 * the tests trigger actions and look at the widgets, the document and the recorded calls. The
 * session and the document's signals write to one list, so a test can check the order of events
 * across both. File choices come from a queue and the clipboard from a member, both of which a
 * test sets before it triggers a command.
 */
#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "platform/StatusBar.h"
#include "source/DocumentCommands.h"
#include "source/ReadingDocument.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/StorePlace.h"
#include "text/Text.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The session as the commands see it; it records the calls that change the reading.
class FakeSession : public ReadingControl {
public:
    bool Running() const override { return running; }
    // The result tells the caller whether a reading was stopped, and with it whether EndHalt is
    // owed after a cancelled command.
    bool HaltReading() override {
        calls.push_back("halt");
        const bool ran = running;
        running = false;
        return ran;
    }
    void EndHalt() override { calls.push_back("end halt"); }
    // One toggle does both; the name is recorded from the state before the switch.
    void StartStop() override {
        calls.push_back(running ? "stop" : "start");
        running = !running;
    }
    void ShowPlace() override { calls.push_back("place"); }

    bool running = false;
    // Tests clear this list after their preparation, so that the expected order holds the calls of
    // one command.
    std::vector<std::string> calls;
};

// The commands over stand-alone menus and a status bar, with the settings in an INI file of
// the test's own directory, the dialogs answered from a queue and the clipboard replaced.
class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the test's name, so tests do not meet each other's files or
        // settings.
        dir = testenv::freshDir(std::string("commands_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        store = std::make_unique<testsupport::StorePlace>("current", dir);
        // Answers are used up one by one; an empty queue gives no path, which stands for Cancel.
        filedialogs::setChooser([this](TFileDialog::Kind, const std::string&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            ++asked;
            return answer;
        });
        // The lambda reads the member at the time of the call, so a test can change the clipboard
        // between two commands.
        platform::setClipboardSource([this] { return clipboard; });
        bar.SetPanels({{"", 130}, {"", 310}});
        DocumentCommandsContext c;
        c.Window = &window;
        c.StatusBar1 = &bar;
        c.N1 = &fileMenu;
        c.N2 = fileMenu.addAction("open");
        c.SpeedButton1_Open = &openButton;
        c.ReadBufer = fileMenu.addAction("clipboard");
        c.SaveBufer = fileMenu.addAction("save");
        c.FileRazdel = fileMenu.addSeparator();
        // The loop variable is a reference to the pointer, so the assignment fills the context's
        // own array.
        for (QAction*& item : c.File)
            item = fileMenu.addAction("recent");
        c.N11 = &encodingMenu;
        for (QAction*& item : c.KOD) {
            item = encodingMenu.addAction("encoding");
            item->setCheckable(true);
        }
        c.Document = &document;
        c.Reading = &session;
        c.SaveStat = [] { return true; };
        c.FileString = [] { return 9; };
        // The document's listeners are recorded with the session's calls.
        QObject::connect(&document, &ReadingDocument::Loaded,
                         [this] { session.calls.push_back("loaded"); });
        QObject::connect(&document, &ReadingDocument::Unloaded,
                         [this] { session.calls.push_back("no document"); });
        // This copy holds the same pointers, through which the tests trigger the actions the
        // commands are connected to.
        context = c;
        commands = std::make_unique<DocumentCommands>(c);
        commands->ConnectDocumentCommands();
    }
    void TearDown() override {
        // The commands go before the hooks and the store they work with are taken away.
        commands.reset();
        filedialogs::setChooser(nullptr);
        platform::setClipboardSource(nullptr);
        store.reset();
        std::filesystem::current_path(testenv::tempDir());
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The directory ends in a slash, so the name can be appended directly.
        const std::string path = dir + name;
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before a command opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QString caption(const std::string& path) const {
        return QString::fromUtf8("Ворналет ") + QString::fromStdString(path) +
               QString::fromUtf8(" // Vornalet //");
    }

    std::string dir;
    std::unique_ptr<testsupport::StorePlace> store;
    testsupport::ScopedMessages messages{true};
    std::deque<std::optional<std::string>> answers;
    int asked = 0;
    // Empty means that reading the clipboard fails.
    std::optional<std::string> clipboard;
    FakeSession session;
    ReadingDocument document;
    QWidget window;
    // Declared after its parent window and so destroyed before it; the window must not delete a
    // member.
    TStatusBar bar{&window};
    QMenu fileMenu, encodingMenu;
    QToolButton openButton;
    DocumentCommandsContext context;
    std::unique_ptr<DocumentCommands> commands;
};

} // namespace

TEST_F(DocumentCommandsTest, StartsWithTheEncodingMenuOffAndItsItemsExclusive) {
    EXPECT_FALSE(encodingMenu.menuAction()->isEnabled());
    context.KOD[0]->setChecked(true);
    // The fixture makes the items checkable but does not group them, so the exclusive choice comes
    // from the commands.
    context.KOD[3]->setChecked(true);
    EXPECT_FALSE(context.KOD[0]->isChecked());
}

TEST_F(DocumentCommandsTest, CancelledOpenEndsTheHaltOfARunningReading) {
    session.running = true;
    openButton.click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"halt", "end halt"}));
    // With nothing running there is no halt to end.
    session.calls.clear();
    // The first halt has already set running to false, so this one returns false and no "end halt"
    // follows.
    context.N2->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"halt"}));
}

TEST_F(DocumentCommandsTest, OpeningAFileShowsItAtItsStartAndListsIt) {
    const std::string path = write("a.txt", std::string(1000, 'a'));
    // A place other than zero, so that the zeros expected after opening prove a reset.
    document.SetPozic(55);
    document.SetWWord(7);
    answers.push_back(path);
    context.N2->trigger();
    EXPECT_EQ(document.Path(), path);
    EXPECT_EQ(window.windowTitle(), caption(path));
    EXPECT_EQ(document.Pozic(), 0);
    EXPECT_EQ(document.WWord(), 0);
    EXPECT_EQ(document.TextLength(), 1000);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"halt", "loaded"}));
    EXPECT_EQ(cp1251::toQString(bar.PanelText(0)), QString::fromUtf8("Файл 1000 байт"));
    EXPECT_TRUE(context.KOD[0]->isChecked()); // detected as Windows-1251
    EXPECT_TRUE(encodingMenu.menuAction()->isEnabled());
    EXPECT_FALSE(context.SaveBufer->isVisible());
    // The menu lists the earlier documents, not the one just opened.
    EXPECT_FALSE(context.File[0]->isVisible());
    const std::string next = write("b.txt", std::string(10, 'b'));
    answers.push_back(next);
    context.N2->trigger();
    // The action's data holds the path as bytes; it is compared here in place of the visible text.
    EXPECT_EQ(context.File[0]->data().toByteArray().toStdString(), path);
    EXPECT_TRUE(context.File[0]->isVisible());
    EXPECT_FALSE(context.File[1]->isVisible());
    // Choosing it reopens it.
    context.File[0]->trigger();
    EXPECT_EQ(document.Path(), path);
    EXPECT_EQ(document.TextLength(), 1000);
}

TEST_F(DocumentCommandsTest, EncodingChangeWhileReadingStopsAndStartsAroundIt) {
    const std::string path = write("a.txt", std::string(300, 'a'));
    answers.push_back(path);
    context.N2->trigger();
    session.running = true;
    session.calls.clear();
    context.KOD[1]->trigger(); // CP866
    EXPECT_EQ(document.Reader().GetEncoding(), 866);
    EXPECT_TRUE(context.KOD[1]->isChecked());
    // The place is shown between stop and start, so reading resumes from a place already expressed
    // in the new encoding.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"stop", "place", "start"}));
    EXPECT_TRUE(session.running);
    // Stopped, the change needs no restart.
    session.running = false;
    session.calls.clear();
    context.KOD[7]->trigger(); // UTF-8
    EXPECT_EQ(document.Reader().GetEncoding(), 65001);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"place"}));
}

TEST_F(DocumentCommandsTest, ReopensTheStoredDocumentAtItsPlace) {
    std::string text;
    // The letters tell places apart: character 10 must read as k.
    for (int i = 0; i < 100; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    const std::string path = write("stored.txt", text);
    EXPECT_FALSE(commands->ReopenStoredDocument(1251, 10, 2)) << "no path yet";
    document.SetPath(dir + "gone.txt");
    EXPECT_FALSE(commands->ReopenStoredDocument(1251, 10, 2));
    // Neither failure may halt the session or announce a document.
    EXPECT_TRUE(session.calls.empty());

    document.SetPath(path);
    ASSERT_TRUE(commands->ReopenStoredDocument(1251, 10, 2));
    EXPECT_EQ(window.windowTitle(), caption(path));
    EXPECT_EQ(document.Pozic(), 10);
    EXPECT_EQ(document.WWord(), 2);
    EXPECT_EQ(document.TextLength(), 100);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(document.Reader().NextChar(), static_cast<unsigned char>(text[10]));
}

TEST_F(DocumentCommandsTest, FailedClipboardAfterClipboardTextLeavesNoDocument) {
    clipboard = "first";
    context.ReadBufer->trigger();
    ASSERT_TRUE(commands->ClipboardIsDocument());
    EXPECT_TRUE(context.SaveBufer->isVisible());
    EXPECT_EQ(document.TextLength(), 5);
    clipboard.reset();
    session.calls.clear();
    context.ReadBufer->trigger();
    // The clipboard text was itself the document, so nothing is left to fall back on, and the
    // document reports itself unloaded.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"halt", "no document"}));
    EXPECT_FALSE(encodingMenu.menuAction()->isEnabled());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], Rus().MsgClipboardFailed);
}
