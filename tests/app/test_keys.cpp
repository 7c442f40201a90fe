// The main window's keys, pressed on the real window (offscreen): each key's effect, and
// that a dialog or an open menu keeps its own keys.
#include "app/TForm1Widgets.h"
#include "app/TFormStartInfo.h"
#include "metronome/Tempo.h"
#include "source/FileDialogs.h"
#include "tests/display/ReadingWindowFixture.h"
#include "tests/support/Actions.h"

#include <QMenu>

namespace {

std::string prose(int words) {
    std::string text;
    for (int i = 0; i < words; ++i)
        text += "word" + std::to_string(i % 10) + " ";
    return text;
}

} // namespace

class Keys : public ReadingWindow {
protected:
    void SetUp() override {
        ReadingWindow::SetUp();
        Layout(1000, 3, 1000);
        Load(prose(600));
        // A loaded document enables the start item and shows the start button.
        form->Document().MarkLoaded();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        filedialogs::setChooser({});
        ReadingWindow::TearDown();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key), modifiers);
    }
    // Reads the first screen through to its page turn and returns the position reached.
    std::int64_t ReadOneScreen() {
        testsupport::Trigger(*form, "N5");
        while (form->Session().TargetLine() < form->View().Geo().LinesOnScreen ||
               form->Session().BeatPhase())
            Beat();
        const std::int64_t at = form->Document().Pozic();
        testsupport::Trigger(*form, "N5");
        return at;
    }
};

TEST_F(Keys, SpaceStartsAndStopsAsTheStartButton) {
    Press(Qt::Key_Space);
    EXPECT_TRUE(form->Session().Running());
    EXPECT_TRUE(form->Session().BeatTimer().Enabled());
    Press(Qt::Key_Space);
    EXPECT_FALSE(form->Session().Running());
    // Focus on a button of the window does not turn Space into a click on that button.
    form->Widgets().SpeedButton1_Open->setFocus();
    int opened = 0;
    filedialogs::setChooser([&](TFileDialog::Kind, const std::string&) {
        ++opened;
        return std::optional<std::string>();
    });
    Press(Qt::Key_Space);
    EXPECT_TRUE(form->Session().Running());
    EXPECT_EQ(opened, 0);
    Press(Qt::Key_Space);
    // Without a document there is nothing to start.
    form->Document().MarkUnloaded();
    Press(Qt::Key_Space);
    EXPECT_FALSE(form->Session().Running());
}

TEST_F(Keys, SpaceDoesNothingWhileADialogHasTheFocus) {
    TFormStartInfo info(form.get());
    info.setWindowModality(Qt::ApplicationModal); // as its ShowModal shows it
    info.show();
    // The offscreen platform does not move the activation by itself.
    QApplication::setActiveWindow(&info);
    ASSERT_EQ(QApplication::activeWindow(), &info);
    info.CheckBox_SaveViewStartInfForm->setFocus();
    const bool ticked = info.CheckBox_SaveViewStartInfForm->isChecked();
    QTest::keyClick(info.CheckBox_SaveViewStartInfForm, Qt::Key_Space);
    EXPECT_FALSE(form->Session().Running());
    EXPECT_NE(info.CheckBox_SaveViewStartInfForm->isChecked(), ticked) << "the dialog kept its key";
    const std::uint32_t spid = form->Spid();
    QTest::keyClick(info.CheckBox_SaveViewStartInfForm, Qt::Key_Up);
    EXPECT_EQ(form->Spid(), spid);
}

TEST_F(Keys, ArrowsStepTheTempoAsTheWeightDoes) {
    struct Case {
        std::uint32_t from;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t to;
    };
    const Case cases[] = {
        {500, Qt::Key_Up, Qt::NoModifier, 60000 / 121},
        {500, Qt::Key_Down, Qt::NoModifier, 60000 / 119},
        {500, Qt::Key_Up, Qt::ShiftModifier, 60000 / 130},
        {500, Qt::Key_Down, Qt::ShiftModifier, 60000 / 110},
        // Whole tempos 399 and 400 share 150 ms: the period still moves by one.
        {150, Qt::Key_Down, Qt::NoModifier, 151},
        {150, Qt::Key_Up, Qt::NoModifier, 149},
        // The dialog's range, 1..500 beats per minute, holds.
        {120, Qt::Key_Up, Qt::NoModifier, 120},
        {120, Qt::Key_Up, Qt::ShiftModifier, 120},
        {60000, Qt::Key_Down, Qt::NoModifier, 60000},
        {12000, Qt::Key_Down, Qt::ShiftModifier, 60000},
    };
    for (const Case& c : cases) {
        form->SetSpid(c.from);
        form->Face().Timer5_Corect_Ris_Metranom().SetEnabled(false);
        Press(c.key, c.modifiers);
        EXPECT_EQ(form->Spid(), c.to) << c.from << " " << c.key;
        // The pictures are redrawn as after a drag of the weight.
        EXPECT_EQ(form->Face().Timer5_Corect_Ris_Metranom().Enabled(), c.to != c.from) << c.from;
    }
    // While reading, the beat takes the new period at once.
    form->SetSpid(500);
    Press(Qt::Key_Space);
    Press(Qt::Key_Up);
    EXPECT_TRUE(form->Session().Running());
    EXPECT_EQ(form->Session().BeatTimer().Interval(), 60000 / 121);
}

TEST_F(Keys, HomeGoesBackToTheStartAsTheIndicatorsFirstPage) {
    ReadOneScreen();
    ASSERT_GT(form->Document().Pozic(), 0);
    Press(Qt::Key_Home);
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_EQ(form->Session().Indicator()->Position(), 0);
    EXPECT_FALSE(form->Session().Running());
    // While reading, the reading goes on from the start.
    Press(Qt::Key_Space);
    for (int i = 0; i < 4; ++i)
        Beat();
    ASSERT_GT(form->Document().Pozic(), 0);
    Press(Qt::Key_Home);
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_TRUE(form->Session().Running());
}

TEST_F(Keys, PageKeysTurnWholeScreensWhileStopped) {
    const std::int64_t screen = ReadOneScreen();
    Press(Qt::Key_Home);
    const int clicksBefore = clicks->count;
    Press(Qt::Key_PageDown);
    EXPECT_EQ(form->Document().Pozic(), screen)
        << "the next screen begins where reading the first ends";
    EXPECT_EQ(form->Session().Indicator()->Position(), screen);
    Press(Qt::Key_PageDown);
    const std::int64_t second = form->Document().Pozic();
    EXPECT_GT(second, screen);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(form->Document().Pozic(), screen);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(form->Document().Pozic(), 0);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(form->Document().Pozic(), 0);
    EXPECT_EQ(clicks->count, clicksBefore) << "turning pages by key makes no click";
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());

    // Starting after paging reads from the screen shown.
    Press(Qt::Key_PageDown);
    Press(Qt::Key_Space);
    Beat();
    EXPECT_GT(form->Document().Pozic(), screen);
    // While reading the page keys do nothing.
    const std::int64_t reading = form->Document().Pozic();
    Press(Qt::Key_PageDown);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(form->Document().Pozic(), reading);
    Press(Qt::Key_Space);

    // Elsewhere PgUp goes one indicator page back, to a word's start; at the end PgDn stays.
    form->Document().SetPozic(form->Document().TextLength());
    Press(Qt::Key_PageDown);
    EXPECT_EQ(form->Document().Pozic(), form->Document().TextLength());
    Press(Qt::Key_PageUp);
    EXPECT_LT(form->Document().Pozic(), form->Document().TextLength());
    EXPECT_GE(form->Document().Pozic(),
              form->Document().TextLength() - form->Session().Indicator()->PageStep());
    EXPECT_EQ(form->Document().Pozic() % 6, 0)
        << "word0 .. word9 are six characters with their space";
}

TEST_F(Keys, F11AndEscapeEnterAndLeaveFullScreen) {
    const QSize normal = form->size();
    const int area = form->View().Geo().AreaWidth;
    Press(Qt::Key_Space);
    Press(Qt::Key_F11);
    QTRY_VERIFY(form->isFullScreen());
    QTRY_VERIFY(form->View().Geo().AreaWidth > area);
    EXPECT_FALSE(form->Session().Running()) << "as on any resize, reading stops";
    Press(Qt::Key_Escape);
    QTRY_VERIFY(!form->isFullScreen());
    QTRY_COMPARE(form->size(), normal);
    EXPECT_EQ(form->View().Geo().AreaWidth, area);
    Press(Qt::Key_F11);
    QTRY_VERIFY(form->isFullScreen());
    Press(Qt::Key_F11);
    QTRY_VERIFY(!form->isFullScreen());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreen());
}

TEST_F(Keys, CtrlOOpensAndTheMenusShowTheKeys) {
    int opened = 0;
    filedialogs::setChooser([&](TFileDialog::Kind kind, const std::string&) {
        opened += kind == TFileDialog::Kind::Open;
        return std::optional<std::string>();
    });
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(form->Widgets().N2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(form->Widgets().N5->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(form->Widgets().ReadBufer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(Keys, AnOpenMenuKeepsItsArrows) {
    QMenu* menu = form->Widgets().N7;
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const std::uint32_t spid = form->Spid();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(form->Spid(), spid);
    EXPECT_NE(menu->activeAction(), nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
}

TEST(StartInfo, ListsTheKeys) {
    TFormStartInfo info;
    const QString text = info.Memo1->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Клавиши:")));
    for (const char* key : {"Пробел", "Shift", "Home", "PgDn", "F11", "Esc", "Ctrl+O", "Ctrl+V"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(key))) << key;
}
