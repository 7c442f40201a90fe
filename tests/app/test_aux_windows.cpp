#include "app/HelpWindows.h"
#include "app/TAboutBox.h"
#include "app/TForm1Widgets.h"
#include "app/TFormStartInfo.h"
#include "app/TSplashForm.h"
#include "platform/Shell.h"
#include "source/BookProgressDialog.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"
#include "tests/support/Actions.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StorePlace.h"
#include "text/Text.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One run of the program: the main window and the windows beside it, as the program entry
// builds them and destroys them at exit.
struct ProgramRun {
    ProgramRun() {
        form = std::make_unique<TForm1>();
        aux = std::make_unique<HelpWindows>();
        form->UseHelpWindows(aux.get());
        TFormStartInfo::showModalHook() = [this](TFormStartInfo& info) {
            ++shown;
            shownTicked = info.CheckBox_SaveViewStartInfForm->isChecked();
            return 1;
        };
    }
    ~ProgramRun() {
        form.reset();
        aux.reset();
        TFormStartInfo::showModalHook() = nullptr;
    }
    // The start-up timer's tick, about a second after start.
    void tick() { form->Timer_StartProgramLongir().Fire(); }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<HelpWindows> aux;
    int shown = 0;
    bool shownTicked = false;
};

class AuxWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        store = std::make_unique<testsupport::StorePlace>("", testenv::freshDir(info->name()));
    }
    void TearDown() override { store.reset(); }
    std::unique_ptr<testsupport::StorePlace> store;
};

} // namespace

TEST_F(AuxWindows, StartInfoOpensOnceAfterStartUntilSwitchedOff) {
    {
        ProgramRun first;
        EXPECT_TRUE(first.form->Timer_StartProgramLongir().Enabled());
        EXPECT_EQ(first.form->Timer_StartProgramLongir().Interval(), 1000);
        first.tick();
        EXPECT_EQ(first.shown, 1);
        EXPECT_TRUE(first.shownTicked);
        EXPECT_FALSE(first.form->Timer_StartProgramLongir().Enabled());
        first.aux->StartInfo().CheckBox_SaveViewStartInfForm->setChecked(false);
    }
    EXPECT_TRUE(std::filesystem::exists("Vornalet.ini"));
    {
        ProgramRun second;
        second.tick();
        EXPECT_EQ(second.shown, 0);
        EXPECT_FALSE(second.aux->StartInfoBuilt());
    }
    // A window never built stores the state its box would have shown.
    {
        ProgramRun third;
        third.tick();
        EXPECT_EQ(third.shown, 0);
        testsupport::Trigger(*third.form, "HelpStartform");
        EXPECT_EQ(third.shown, 1);
        EXPECT_FALSE(third.shownTicked);
    }
}

// The tick comes inside the loop of a book's progress dialog (the extraction hands it
// the events): the window waits for the extraction to end instead of holding it.
TEST_F(AuxWindows, StartInfoWaitsUntilABooksProgressDialogHasGone) {
    testsupport::FakeClock clock;
    ProgramRun run;
    run.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.form.get()));
    int ticksDuringExtraction = 0;
    {
        BookProgressDialog progress(run.form.get());
        const books::ProgressCallback report = progress.Callback();
        for (int step = 1; step <= 10; ++step) {
            clock.now += 200;
            ASSERT_TRUE(report(step / 10.0));
            if (!progress.Dialog()) continue;
            ASSERT_TRUE(progress.Dialog()->isVisible());
            run.tick();
            ++ticksDuringExtraction;
            EXPECT_EQ(run.shown, 0) << "opened inside the extraction at step " << step;
            EXPECT_TRUE(run.form->Timer_StartProgramLongir().Enabled());
        }
    }
    ASSERT_GT(ticksDuringExtraction, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    run.tick();
    EXPECT_EQ(run.shown, 1);
    EXPECT_FALSE(run.form->Timer_StartProgramLongir().Enabled());
}

namespace {

// The middle of the thumb of a vertical scroll bar as drawn, as a fraction of the track:
// the thumb is what stands out from the track in the bar's middle column.
double thumbAt(QScrollBar& bar) {
    const QImage picture = bar.grab().toImage();
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    const QRect up = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                 QStyle::SC_ScrollBarSubLine, &bar);
    const QRect down = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                   QStyle::SC_ScrollBarAddLine, &bar);
    const int x = picture.width() / 2, top = up.bottom() + 1, bottom = down.top() - 1;
    // The track's colour is the one most rows have at either end; the thumb is darker.
    const auto lightness = [&](int y) { return qGray(picture.pixel(x, y)); };
    const int track = std::max(lightness(top + 1), lightness(bottom - 1));
    double sum = 0;
    int rows = 0;
    for (int y = top; y <= bottom; ++y)
        if (lightness(y) < track - 16) {
            sum += y;
            ++rows;
        }
    return rows == 0 ? -1 : (sum / rows - top) / (bottom - top);
}

} // namespace

// The thumb is the darker part: at the start of the text it stands at the top of the track,
// at the end at the bottom; and the window opens at the start of the text every time.
TEST_F(AuxWindows, StartInfoScrollsDownwardAndOpensAtTheStart) {
    TFormStartInfo info;
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    QScrollBar& bar = *info.Memo1->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar.maximum() > bar.minimum(), 10000);
    ASSERT_TRUE(bar.isVisible()) << "the text is longer than the box";
    EXPECT_EQ(bar.value(), bar.minimum());
    const double atStart = thumbAt(bar);
    EXPECT_GE(atStart, 0.0);
    EXPECT_LT(atStart, 0.5) << "at the start of the text the thumb stands at the top";
    bar.setValue(bar.maximum());
    const double atEnd = thumbAt(bar);
    EXPECT_GT(atEnd, 0.5) << "at the end of the text the thumb stands at the bottom";

    // Left at the end, the window opens again at the start.
    info.hide();
    TFormStartInfo::showModalHook() = [](TFormStartInfo& shown) {
        EXPECT_EQ(shown.Memo1->verticalScrollBar()->value(),
                  shown.Memo1->verticalScrollBar()->minimum());
        EXPECT_EQ(shown.Memo1->textCursor().position(), 0);
        return 1;
    };
    info.Memo1->moveCursor(QTextCursor::End);
    info.ShowModal();
    TFormStartInfo::showModalHook() = nullptr;
}

TEST_F(AuxWindows, EndingBeforeTheFirstTickStoresTheTickedBox) {
    {
        ProgramRun first;
        first.tick();
        first.aux->StartInfo().CheckBox_SaveViewStartInfForm->setChecked(false);
    }
    { ProgramRun ended; } // no tick: the box stays ticked as designed, and that is stored
    ProgramRun next;
    next.tick();
    EXPECT_EQ(next.shown, 1);
    EXPECT_TRUE(next.shownTicked);
}

TEST_F(AuxWindows, WithoutStorageTheStartInfoOpensAtEveryStart) {
    storePlace().SetMode(StoreMode::notsave);
    for (int run = 0; run < 2; ++run) {
        ProgramRun r;
        r.tick();
        EXPECT_EQ(r.shown, 1);
        r.aux->StartInfo().CheckBox_SaveViewStartInfForm->setChecked(false);
    }
    EXPECT_FALSE(std::filesystem::exists("Vornalet.ini"));
}

TEST_F(AuxWindows, AboutBoxIsModelessAndItsLinksGoToTheShell) {
    ProgramRun r;
    EXPECT_FALSE(r.aux->AboutBuilt()) << "built before it is opened";
    r.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.form.get()));
    testsupport::Trigger(*r.form, "N9");
    ASSERT_TRUE(r.aux->AboutBuilt());
    TAboutBox& about = r.aux->About();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.isModal());
    // The main window goes on working with the box open.
    testsupport::Trigger(*r.form, "V_Buton");
    QApplication::processEvents();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(r.form->Widgets().Panel1_Button->height(), 16);

    std::vector<std::string> opened;
    platform::setShellOpener([&](const std::string& url) { opened.push_back(url); });
    about.Comments1Click();
    about.Comments3Click();
    platform::setShellOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::string("mailto:") + TAboutBox::kMailAddress);
    EXPECT_EQ(opened[1], TAboutBox::kHomePage);
    EXPECT_TRUE(about.Version->text().startsWith(QString::fromUtf8("Версия ")));

    about.OKButtonClick();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AuxWindows, SplashDecidesTheStoreOnlyOnce) {
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(200, 263));
    EXPECT_FALSE(splash.zactav->pixmap().isNull());
    splash.FormActivate();
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);

    // A second activation never decides again.
    storePlace().Forget();
    splash.FormActivate();
    EXPECT_EQ(storePlace().Mode(), StoreMode::unset);
}

// Writes pictures of the three windows for a person to look at when VORNALET_RENDER_DIR
// names a folder.
TEST_F(AuxWindows, RendersForInspection) {
    const QByteArray dir = qgetenv("VORNALET_RENDER_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VORNALET_RENDER_DIR not set";
    TSplashForm splash;
    TFormStartInfo info;
    TAboutBox about;
    EXPECT_TRUE(splash.grab().save(QString::fromLocal8Bit(dir) + "/splash.png"));
    EXPECT_TRUE(info.grab().save(QString::fromLocal8Bit(dir) + "/start-info.png"));
    EXPECT_TRUE(about.grab().save(QString::fromLocal8Bit(dir) + "/about.png"));
}
