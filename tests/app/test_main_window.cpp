#include "app/TForm1Widgets.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Utf8.h"
#include "tests/support/Actions.h"
#include "tests/support/FakeClock.h"
#include "text/StatusPanels.h"
#include "text/Text.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The status bar's clocks count from the program clock; a loaded machine may take
        // over a second to expose the window, so the clock stands still in these tests.
        platform::setClock([] { return std::int64_t{0}; });
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
    }
    void TearDown() override { platform::setClock(nullptr); }
    void resizeClient(int w, int h) {
        form->SetClientWidth(w);
        form->SetClientHeight(h);
        QApplication::processEvents();
    }
    // The status bar's times count from the clock: a loaded machine must not add a second.
    testsupport::FakeClock clock;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(MainWindow, StartsWithTheDesignedLayout) {
    EXPECT_EQ(form->windowTitle(), utf("Ворналет // Vornalet //"));
    EXPECT_EQ(form->ClientWidth(), 640);
    EXPECT_EQ(form->ClientHeight(), 434);
    EXPECT_EQ(form->Width(), 648);
    EXPECT_EQ(form->Height(), 480);
    const Ui::TForm1& ui = form->Widgets();
    struct Case {
        QWidget* widget;
        QRect designed;
    } cases[] = {
        {ui.StatusBar1, {0, 415, 640, 19}},
        {ui.Panel1_Button, {0, 304, 497, 111}},
        {ui.SpeedButton1_Open, {16, 16, 73, 73}},
        {ui.SpeedButton2_Start, {104, 16, 73, 73}},
        {ui.Panel2_Metranom, {496, 0, 144, 415}},
        {ui.Image2_Metranom, {16, 8, 113, 401}},
        {ui.Panel1, {0, 0, 497, 8}},
        {ui.Panel2, {0, 8, 16, 296}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.widget->geometry(), c.designed) << c.widget->objectName().toStdString();
    EXPECT_TRUE(ui.SpeedButton2_Start->isHidden());
    EXPECT_TRUE(ui.Image1->isHidden());
    EXPECT_EQ(form->View().Geo().AreaWidth, 480);
    EXPECT_EQ(form->View().Geo().AreaHeight, 304);

    const int widths[] = {130, 310, 75, 45, 40};
    const char* texts[] = {"Файл 0 байт", "Прочитанно 0 (0 слов=0 страниц)", "0 слов/мин",
                           "0:00:00", "000:00:00"};
    ASSERT_EQ(ui.StatusBar1->PanelCount(), statuspanel::kCount);
    for (int i = 0; i < statuspanel::kCount; ++i) {
        // Panel 1 is widened with the window from the first resize on.
        EXPECT_EQ(ui.StatusBar1->PanelWidth(i), i == statuspanel::kRead ? 648 - 330 : widths[i]);
        EXPECT_EQ(cp1251::toQString(ui.StatusBar1->PanelText(i)), utf(texts[i]));
    }
}

TEST_F(MainWindow, MenuHasTheDesignedCaptionsAndStates) {
    const Ui::TForm1& ui = form->Widgets();
    EXPECT_EQ(ui.N4->text(), utf("В&ыход"));
    EXPECT_EQ(ui.N5->text(), utf("&Старт"));
    EXPECT_FALSE(ui.N5->isEnabled());
    EXPECT_FALSE(ui.SaveBufer->isVisible());
    EXPECT_EQ(ui.ReadBufer->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_FALSE(ui.N11->menuAction()->isEnabled());
    for (QAction* a : {ui.File1, ui.File5, ui.File9, ui.FileRazdel})
        EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(ui.V_Buton->isChecked());
    EXPECT_TRUE(ui.V_Metranom->isChecked());
    EXPECT_TRUE(ui.V_Status->isChecked());
    EXPECT_EQ(ui.V_Zvuk->text(), utf("Выключить звук"));
    EXPECT_EQ(ui.KOD_Dos866->text(), utf("Кириллица (Dos-866) "));
    EXPECT_EQ(ui.R_All->text(), utf("Все настройки "));

    // The encodings are one radio group with Windows-1251 checked.
    EXPECT_TRUE(ui.KOD_Windows1251->isChecked());
    ui.KOD_Unicode->setChecked(true);
    EXPECT_FALSE(ui.KOD_Windows1251->isChecked());

    const QList<QAction*> top = ui.MainMenu1->actions();
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text(), utf("&Файл"));
    EXPECT_EQ(top[1], ui.N5);
    EXPECT_EQ(top[2]->text(), utf("&Вид"));
    EXPECT_EQ(top[3]->text(), utf("&Режим"));
    EXPECT_EQ(top[4]->text(), utf("&Помощь"));
}

TEST_F(MainWindow, TimersHaveTheirDesignedIntervalsAndStates) {
    // A window not yet shown: no event has run, so no one-shot timer has fired yet however
    // long the machine takes.
    TForm1 fresh;
    struct Case {
        TTimer* timer;
        int interval;
        bool enabled;
    } cases[] = {
        {&fresh.Session().BeatTimer(), 500, false},
        {&fresh.Session().ClockTimer(), 1000, true},
        {&fresh.Face().Timer5_Corect_Ris_Metranom(), 25, true},
        {&fresh.Timer_StartProgramLongir(), 1000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timer->Interval(), c.interval);
        // The metronome's redraw timer is a one-shot delay armed by tempo changes; whether
        // loading has armed it is the metronome tests' business.
        if (c.timer != &fresh.Face().Timer5_Corect_Ris_Metranom()) {
            EXPECT_EQ(c.timer->Enabled(), c.enabled);
        }
    }
    // The animation tick swings the pendulum from the start; it is armed for the swing's
    // next change rather than ticking every 5 ms.
    EXPECT_TRUE(fresh.Face().Swinging());
    EXPECT_TRUE(fresh.Face().Timer4_Metranom_Ris().Enabled());
}

TEST_F(MainWindow, ResizingMovesAnchoredControlsAndWidensStatusPanelOne) {
    resizeClient(800, 500);
    const Ui::TForm1& ui = form->Widgets();
    EXPECT_EQ(ui.StatusBar1->geometry(), QRect(0, 481, 800, 19));
    EXPECT_EQ(ui.Panel1_Button->geometry(), QRect(0, 370, 657, 111));
    EXPECT_EQ(ui.Panel2_Metranom->geometry(), QRect(656, 0, 144, 481));
    EXPECT_EQ(form->View().Geo().AreaWidth, 640);
    EXPECT_EQ(form->View().Geo().AreaHeight, 370);
    EXPECT_EQ(ui.StatusBar1->PanelWidth(statuspanel::kRead), 808 - 330);

    // 430 pixels or narrower keeps the previous width of panel 1.
    resizeClient(420, 500);
    EXPECT_EQ(form->Width(), 428);
    EXPECT_EQ(ui.StatusBar1->PanelWidth(statuspanel::kRead), 808 - 330);
}

TEST_F(MainWindow, ASizeBelowTheMinimumSnapsBack) {
    // The designed constraint keeps a user from dragging that small; lift it to see the
    // resize handling itself.
    form->Widgets().ClientArea->setMinimumSize(0, 0);
    form->setMinimumSize(0, 0);
    QApplication::processEvents();
    resizeClient(300, 200);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(form->Height(), 296);
    EXPECT_EQ(form->ClientHeight(), 250);
    EXPECT_EQ(form->ClientWidth(), 392);
    // The snapped size was laid out: the text area reaches the panels' new places.
    EXPECT_EQ(form->View().Geo().AreaWidth, form->Widgets().Panel2_Metranom->x() - 16);
    EXPECT_EQ(form->View().Geo().AreaHeight, form->Widgets().Panel1_Button->y());
}

TEST_F(MainWindow, PanelTogglesMoveByTheirExactAmounts) {
    const Ui::TForm1& ui = form->Widgets();
    const int areaHeight = form->View().Geo().AreaHeight;
    const int areaWidth = form->View().Geo().AreaWidth;

    testsupport::Trigger(*form, "V_Buton");
    EXPECT_EQ(ui.Panel1_Button->geometry(), QRect(0, 304 + 95, 497, 16));
    EXPECT_EQ(ui.Panel2->height(), 296 + 95);
    EXPECT_EQ(form->View().Geo().AreaHeight, areaHeight + 95);
    EXPECT_FALSE(ui.V_Buton->isChecked());
    testsupport::Trigger(*form, "V_Buton");
    EXPECT_EQ(ui.Panel1_Button->geometry(), QRect(0, 304, 497, 111));
    EXPECT_EQ(form->View().Geo().AreaHeight, areaHeight);
    EXPECT_TRUE(ui.V_Buton->isChecked());

    testsupport::Trigger(*form, "V_Metranom");
    EXPECT_EQ(ui.Panel2_Metranom->geometry(), QRect(496 + 128, 0, 16, 415));
    EXPECT_EQ(ui.Panel1_Button->width(), 497 + 128);
    EXPECT_EQ(ui.Panel1->width(), 497 + 128);
    EXPECT_EQ(form->View().Geo().AreaWidth, areaWidth + 128);
    testsupport::Trigger(*form, "V_Metranom");
    EXPECT_EQ(ui.Panel2_Metranom->geometry(), QRect(496, 0, 144, 415));
    EXPECT_EQ(form->View().Geo().AreaWidth, areaWidth);

    // Hiding the status bar recomputes nothing: the derived geometry keeps its values.
    const int areaBottom = form->View().Geo().AreaBottom;
    testsupport::Trigger(*form, "V_Status");
    EXPECT_TRUE(ui.StatusBar1->isHidden());
    EXPECT_EQ(form->View().Geo().AreaHeight, areaHeight + 19);
    EXPECT_EQ(ui.Panel1_Button->y(), 304 + 19);
    EXPECT_EQ(ui.Panel2_Metranom->height(), 415 + 19);
    EXPECT_EQ(form->View().Geo().AreaBottom, areaBottom);
    EXPECT_FALSE(ui.V_Status->isChecked());
    testsupport::Trigger(*form, "V_Status");
    EXPECT_FALSE(ui.StatusBar1->isHidden());
    EXPECT_EQ(form->View().Geo().AreaHeight, areaHeight);

    // Anchors follow the moved controls: a resize after a toggle keeps the new distances.
    testsupport::Trigger(*form, "V_Buton");
    resizeClient(640, 500);
    EXPECT_EQ(ui.Panel1_Button->geometry(), QRect(0, 304 + 95 + 66, 497, 16));
}

TEST_F(MainWindow, ExitClosesTheWindow) {
    testsupport::Trigger(*form, "N4");
    EXPECT_FALSE(form->isVisible());
}
