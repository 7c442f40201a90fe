/*
 * Checks the arithmetic behind the settings pages by itself and then the pages against a real main
 * window. The tempo is held in milliseconds per beat, so 60000 divided by it gives beats per
 * minute, and integer division explains many of the expected numbers. The dialog tests act on a
 * control and read the result from the window's live state, or from the INI text after closeForms
 * has saved it. Timers are normally held, so tests fire them by hand and move the clock
 * themselves. Chooser answers are queued before the click that uses them, and an empty colour or
 * font queue acts as a cancelled chooser.
 */
#include "app/TForm1Widgets.h"
#include "display/Acceleration.h"
#include "display/TargetPicture.h"
#include "platform/TTimer.h"
#include "settings_dialog/SpeedPage.h"
#include "settings_dialog/TextAmount.h"
#include "store/LiveSettings.h"
#include "tests/settings_dialog/DialogFixture.h"

#include "platform/TTimer.h"

#include <QImage>

namespace {

// Joins the five digit boxes into one text with a decimal comma, so 120 beats per minute reads
// "120,00".
QString digitsOf(const Ui::TForm2_Nastroy& ui) {
    return ui.Edit_100->text() + ui.Edit_10->text() + ui.Edit_1->text() + "," + ui.Edit_01->text() +
           ui.Edit_001->text();
}

// Compares exact colours, so a blended or slightly different shade is not counted. The comparison
// adds 1 for a match and 0 otherwise.
int countPixels(const TBitmap& bitmap, TColor colour) {
    int n = 0;
    for (int x = 0; x < bitmap.Width(); ++x)
        for (int y = 0; y < bitmap.Height(); ++y)
            n += bitmap.Canvas().Pixel(x, y) == colour;
    return n;
}

} // namespace

TEST(SpeedPage, Arithmetic) {
    using namespace speedpage;
    EXPECT_EQ(CoarsePosition(500), 120);
    EXPECT_EQ(CoarsePosition(20000), 3);
    // 60000 / 60 would be 1000 beats per minute, so the result is held at the upper end of the
    // scale, 500.
    EXPECT_EQ(CoarsePosition(60), 500);
    // The fine slider covers 5 beats to each side, and its centre is kept where that range stays
    // within 1 to 500. Position 3 becomes 6, giving 1 to 11, and 500 becomes 495, giving 490 to
    // 500.
    EXPECT_EQ(CoarseClamped(3), 6);
    EXPECT_EQ(CoarseClamped(500), 495);
    // 100 units of the fine slider are 5 beats, so 50 units are 2.5. That makes 122.5 beats, and
    // 60000 / 122.5 is cut to 489.
    EXPECT_EQ(SpidFromFine(120, 50), 489);
    EXPECT_EQ(SpidFromFine(500, 100), 120);
    EXPECT_EQ(SpidFromFine(3, -100), 60000);
    // The fine slider makes up for what the clamping moved: 3 - 6 = -3 beats, at 20 units a beat,
    // is -60. In the same way 500 - 495 = 5 beats gives 100.
    EXPECT_EQ(FinePosition(3, 20000), -60);
    EXPECT_EQ(FinePosition(500, 120), 100);
    // 120 is not moved by the clamping, so the slider stays in the middle although 489 ms is
    // really about 122.7 beats.
    EXPECT_EQ(FinePosition(120, 489), 0);
    // 6000000 / 489 = 12269 hundredths of a beat, cut and not rounded, which gives the digits 1 2
    // 2 and 6 9.
    EXPECT_EQ((TempoDigits(489)), (std::array<int, 5>{1, 2, 2, 6, 9}));
    // A step adds one beat per minute, worked out in hundredths: 6000000 / 500 = 12000, plus 100
    // is 12100, and 6000000 / 12100 is cut to 495.
    EXPECT_EQ(AcceleratedSpid(500), 495);
    // The ceiling: 500 beats per minute, where a step changes nothing.
    EXPECT_EQ(AcceleratedSpid(121), 120);
    EXPECT_EQ(AcceleratedSpid(120), 120);
    // Repeats the step far more often than needed, to show that cutting to whole milliseconds
    // never leaves it stuck short of 120 and that it does not run past it.
    int spid = 500;
    for (int i = 0; i < 1000; ++i)
        spid = AcceleratedSpid(spid);
    EXPECT_EQ(spid, 120);
}

TEST(TextAmount, BoxesAndTypedValues) {
    using namespace textamount;
    const std::string autoText = "auto";
    // 20 lines are wanted but only 12 fit, so the box shows the automatic wording. The list is
    // that wording followed by 1 to 12, which makes 13 entries.
    const BoxContent lines = LinesBox(20, 12, autoText);
    EXPECT_EQ(lines.text, autoText);
    ASSERT_EQ(lines.items.size(), 13u);
    EXPECT_EQ(lines.items.front(), autoText);
    EXPECT_EQ(lines.items.back(), "12");
    EXPECT_EQ(LinesBox(7, 12, autoText).text, "7");
    // 1000 stands for the automatic amount even when more than 1000 lines would fit.
    EXPECT_EQ(LinesBox(1000, 2000, autoText).text, autoText);
    const BoxContent chars = CharsBox(1000, autoText);
    EXPECT_EQ(chars.text, autoText);
    EXPECT_EQ(chars.items[1], "11");
    // The list for characters starts at 11, so it has the automatic entry and 11 to 1000: 1 + 990
    // = 991.
    EXPECT_EQ(chars.items.size(), 991u);
    EXPECT_EQ(WordsBox(3, autoText).text, "3");
    EXPECT_EQ(WordsBox(3, autoText).items.size(), 1001u);

    // An empty optional means that the text is refused. Spaces around a number are allowed, but
    // zero, negative numbers, trailing letters and numbers too large for an int are not.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"5", 5},
                 {" 12 ", 12},
                 {"auto", 1000},
                 {"0", std::nullopt},
                 {"-3", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"12x", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueOfText(c.text, autoText), c.value) << c.text;
}

TEST(TargetPicture, BuiltInIsSixtyFiveSquareInThreeColours) {
    const TBitmap picture = targetpicture::BuiltIn();
    ASSERT_EQ(picture.Width(), 65);
    ASSERT_EQ(picture.Height(), 65);
    const int navy = countPixels(picture, clNavy);
    const int maroon = countPixels(picture, clMaroon);
    const int black = countPixels(picture, clBlack);
    // The three counts add up to the whole area, so the drawing has no blended edge colours.
    // Recolouring depends on finding exact colours.
    EXPECT_EQ(navy + maroon + black, 65 * 65);
    // A disc about 50 pixels across, with a ring around it and black corners.
    EXPECT_NEAR(navy, 3.14159 * 25 * 25, 100);
    EXPECT_GT(maroon, 400);
    EXPECT_EQ(picture.Canvas().Pixel(32, 32), clNavy);
    EXPECT_EQ(picture.Canvas().Pixel(0, 64), clBlack);
    // 26 pixels above the centre is just outside the disc of radius 25 and therefore in the ring.
    EXPECT_EQ(picture.Canvas().Pixel(32, 32 - 26), clMaroon);
}

TEST_F(DialogTest, SpeedPageShowsAndSetsTheTempo) {
    openForms();
    const auto& ui = dialog->ui;
    // Set before the dialog is shown, because the speed page reads the tempo at that moment.
    form->SetSpid(500);
    show();
    EXPECT_EQ(ui.TrackBar1_Grubo->value(), 120);
    EXPECT_EQ(ui.TrackBar2_tothno->value(), 0);
    EXPECT_EQ(ui.Label_toth_Min->text(), "115");
    EXPECT_EQ(ui.Label_toth_mach->text(), "125");
    // QRect::right() is one less than the true edge, hence the + 1. The label must end at 334
    // however wide its number is.
    EXPECT_EQ(ui.Label_toth_mach->geometry().right() + 1, 334);
    EXPECT_EQ(digitsOf(ui), "120,00");

    // The fine slider changes the tempo to 489 but leaves the coarse slider at 120, the centre it
    // is measured from.
    ui.TrackBar2_tothno->setValue(50);
    EXPECT_EQ(form->Spid(), 489u);
    EXPECT_EQ(digitsOf(ui), "122,69");
    EXPECT_EQ(ui.TrackBar1_Grubo->value(), 120);
    dialog->hide();
    show();
    // Showing the page again starts from whole beats: 60000 / 489 is cut to 122, and the tempo
    // becomes 60000 / 122 = 491. So merely reopening the dialog can shift the tempo slightly, and
    // the digits read 122,19.
    EXPECT_EQ(ui.TrackBar1_Grubo->value(), 122);
    EXPECT_EQ(form->Spid(), 491u);
    EXPECT_EQ(digitsOf(ui), "122,19");
    EXPECT_EQ(ui.TrackBar2_tothno->value(), 0);

    ui.TrackBar1_Grubo->setValue(500);
    EXPECT_EQ(form->Spid(), 120u);
    // At the top of the scale the fine slider works around 495, so its full 5 beats lead to 500
    // again and the tempo stays at 120.
    ui.TrackBar2_tothno->setValue(100);
    EXPECT_EQ(form->Spid(), 120u);
    dialog->hide();
    show();
    EXPECT_EQ(form->Spid(), 120u);
    EXPECT_EQ(ui.TrackBar2_tothno->value(), 100);

    form->SetSpid(20000);
    dialog->hide();
    show();
    EXPECT_EQ(ui.TrackBar1_Grubo->value(), 3);
    // The slider itself stays at 3 while the range of the fine one is centred on 6. The fine
    // slider then stands at -60, so the tempo of 20000 survives being shown.
    EXPECT_EQ(dialog->CoarseClamped, 6);
    EXPECT_EQ(ui.Label_toth_Min->text(), "1");
    EXPECT_EQ(ui.Label_toth_mach->text(), "11");
    EXPECT_EQ(ui.TrackBar2_tothno->value(), -60);
    EXPECT_EQ(form->Spid(), 20000u);
    // The lowest fine position is 6 - 5 = 1 beat per minute, which is 60000 ms.
    ui.TrackBar2_tothno->setValue(-100);
    EXPECT_EQ(form->Spid(), 60000u);

    // A coarse move restarts the frame redraw's delay.
    form->Face().Timer5_Corect_Ris_Metranom().SetEnabled(false);
    // The timer was switched off just before, so finding it enabled afterwards shows that this
    // move armed it.
    ui.TrackBar1_Grubo->setValue(60);
    EXPECT_EQ(form->Spid(), 1000u);
    EXPECT_TRUE(form->Face().Timer5_Corect_Ris_Metranom().Enabled());

    ui.RadioGroup1_Letters->setChecked(true);
    EXPECT_EQ(form->Session().SpidAccount(), 1);
    ui.RadioGroup1_Words->setChecked(true);
    EXPECT_EQ(form->Session().SpidAccount(), 0);
}

TEST_F(DialogTest, IntervalIsTakenOnlyFromTheArrows) {
    openForms();
    const auto& ui = dialog->ui;
    show();
    EXPECT_FALSE(ui.Edit_uscoren->isEnabled());
    ui.CheckBox_uscor->setChecked(true);
    EXPECT_TRUE(ui.Edit_uscoren->isEnabled());
    EXPECT_TRUE(ui.UpDown_uscoren->isEnabled());
    EXPECT_TRUE(form->Live().Get(&StoredSettings::acceleration));
    // Typing into the edit box changes nothing in the settings, which keep the default of 20
    // minutes. The arrow counts on from the typed text, though, so 33 becomes 34 and is taken.
    ui.Edit_uscoren->setText("33");
    EXPECT_EQ(form->Live().Get(&StoredSettings::accelerationInterval), 20);
    ui.UpDown_uscoren->Click(true);
    EXPECT_EQ(form->Live().Get(&StoredSettings::accelerationInterval), 34);
    EXPECT_EQ(ui.Edit_uscoren->text(), "34");
}

TEST_F(DialogTest, AccelerationCountsReadingTimeAcrossStops) {
    // The stored rest is in seconds, while the interval is in minutes. Both are loaded when the
    // forms open, so the file must be written first.
    spit(cur + "Vornalet.ini", "[Regim]\nacceleration=1\naccelerationInterval=20\n"
                               "accelerationRest=300\n");
    openForms();
    EXPECT_TRUE(form->Live().Get(&StoredSettings::acceleration));
    EXPECT_TRUE(dialog->ui.CheckBox_uscor->isChecked());
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 300);
    form->SetSpid(500);

    // The fake clock counts milliseconds. The countdown is measured as a difference between
    // readings of it, so the tests move it by hand together with the timer.
    clock->now = 10000;
    EXPECT_TRUE(form->AutoAcceleration().AccelerationRunning(true, false));
    EXPECT_TRUE(form->AutoAcceleration().Timer_acceleration.Enabled());
    EXPECT_EQ(form->AutoAcceleration().Timer_acceleration.Interval(), 300000);
    // The field has two meanings: seconds left while stopped, and the clock reading at the start
    // while running. Here it changes from 300 to 10000.
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 10000);

    clock->now += 300000;
    form->AutoAcceleration().Timer_acceleration.Fire();
    EXPECT_EQ(form->Spid(), 495u);
    // The first countdown used up the stored 300 seconds, and from then on a full interval of 20
    // minutes applies.
    EXPECT_EQ(form->AutoAcceleration().Timer_acceleration.Interval(), 20 * 60000);
    clock->now += 20 * 60000;
    form->AutoAcceleration().Timer_acceleration.Fire();
    // 6000000 / 495 = 12121 hundredths, plus 100 is 12221, and the next tempo is 490.
    EXPECT_EQ(form->Spid(), 6000000u / (6000000 / 495 + 100));

    clock->now += 100000;
    EXPECT_FALSE(form->AutoAcceleration().AccelerationRunning(false, false));
    EXPECT_FALSE(form->AutoAcceleration().Timer_acceleration.Enabled());
    // 100 of the 1200 seconds have gone since the last step, so 1100 are left and the field holds
    // seconds again.
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 1100);

    // The next start goes on with the time left.
    clock->now += 5000000;
    // The 5000 seconds spent stopped do not count, so the timer starts with the whole 1100
    // seconds.
    form->AutoAcceleration().AccelerationRunning(true, false);
    EXPECT_EQ(form->AutoAcceleration().Timer_acceleration.Interval(), 1100000);
    // At exit while armed the seconds left are written.
    clock->now += 600000;
    closeForms();
    EXPECT_NE(iniText().find("accelerationRest=500"), std::string::npos) << iniText();
}

TEST_F(DialogTest, TickingTheBoxWhileReadingArmsTheCountdown) {
    spit(cur + "Vornalet.ini", "[Regim]\naccelerationRest=5000\n");
    openForms();
    // More than one interval loads as one interval.
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 1200);
    // A running beat timer is what tells the window that reading is in progress, so ticking the
    // box now has to start the countdown at once.
    form->Session().BeatTimer().SetEnabled(true);
    clock->now = 50000;
    dialog->ui.CheckBox_uscor->setChecked(true);
    EXPECT_TRUE(form->AutoAcceleration().Timer_acceleration.Enabled());
    EXPECT_EQ(form->AutoAcceleration().Timer_acceleration.Interval(), 1200000);
    EXPECT_TRUE(form->AutoAcceleration().AccelerationRunning(true, true));
    clock->now += 200000;
    // Unticking stops the countdown and keeps what is left: 1200 - 200 = 1000 seconds. After that
    // a start is refused even though reading goes on.
    dialog->ui.CheckBox_uscor->setChecked(false);
    EXPECT_FALSE(form->AutoAcceleration().Timer_acceleration.Enabled());
    EXPECT_FALSE(form->AutoAcceleration().AccelerationRunning(true, true));
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 1000);
    form->Session().BeatTimer().SetEnabled(false);
}

TEST_F(DialogTest, StoredIntervalOutsideTheControlsRangeIsBroughtIntoIt) {
    spit(cur + "Vornalet.ini", "[Regim]\naccelerationInterval=0\naccelerationRest=90\n");
    openForms();
    // The interval is raised to 1 minute first and the rest is then limited to that one minute, so
    // 90 seconds become 60. Limiting against the stored 0 would have left nothing.
    EXPECT_EQ(form->Live().Get(&StoredSettings::accelerationInterval), 1);
    EXPECT_EQ(form->AutoAcceleration().accelerationRest, 60);
}

TEST_F(DialogTest, StepAtTheCeilingChangesNothing) {
    openForms();
    form->SetSpid(120);
    // Fires the step by hand at 120 ms, the fastest tempo. It must stay there and not go on to
    // 119.
    form->AutoAcceleration().Timer_acceleration.Fire();
    EXPECT_EQ(form->Spid(), 120u);
}

TEST_F(DialogTest, TextAmountBoxes) {
    openForms();
    const auto& ui = dialog->ui;
    show();
    TextAreaGeometry geo = form->View().Geo();
    // Replaces the line count of the real layout, so that the length of the list does not depend
    // on the fonts of the machine.
    geo.LinesFit = 12;
    form->View().OverrideGeometry(geo);
    // 20 is more than the 12 that fit, so the box must show the automatic wording although another
    // number is stored.
    form->View().SetLinesT(20);
    dialog->RefreshTextPage();
    EXPECT_EQ(ui.ComboBox_Lines->currentText(), cp1251::toQString(Rus().LinesAuto));
    ASSERT_EQ(ui.ComboBox_Lines->count(), 13);
    EXPECT_EQ(ui.ComboBox_Lines->itemText(0), cp1251::toQString(Rus().LinesAuto));
    EXPECT_EQ(ui.ComboBox_Lines->itemText(12), "12");
    EXPECT_EQ(ui.ComboBox_simvol->itemText(1), "11");

    ui.ComboBox_simvol->setEditText("5");
    EXPECT_EQ(form->View().SimvolT(), 1000); // only when the box loses the focus
    dialog->ComboBox_simvolExit();
    // The list starts at 11, but a smaller number may still be typed.
    EXPECT_EQ(form->View().SimvolT(), 5);

    form->View().SetLinesT(4);
    // Typing the automatic wording by hand has the same effect as choosing it and gives 1000.
    ui.ComboBox_Lines->setEditText(utf("Сколь влезет"));
    dialog->ComboBox_LinesExit();
    EXPECT_EQ(form->View().LinesT(), 1000);

    form->View().SetWordsT(7);
    // Refused text leaves the stored 7 alone, and the box is set back to it so that it does not go
    // on showing something that is not in force.
    for (const char* bad : {"0", "-2", "many"}) {
        ui.ComboBox_word->setEditText(utf(bad));
        dialog->ComboBox_wordExit();
        EXPECT_EQ(form->View().WordsT(), 7) << bad;
        EXPECT_EQ(ui.ComboBox_word->currentText(), "7");
    }

    // Leaving the box by moving the focus takes the value.
    dialog->activateWindow();
    // Here the focus really moves, unlike above where the exit handlers were called directly. The
    // events must be processed before the value is read.
    ui.ComboBox_word->setFocus();
    ui.ComboBox_word->setEditText("9");
    ui.Button_MaxText->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->View().WordsT(), 9);

    ui.Button_MaxText->click();
    EXPECT_EQ(form->View().WordsT(), 1000);
    EXPECT_EQ(form->View().LinesT(), 1000);
    EXPECT_EQ(form->View().SimvolT(), 1000);
    EXPECT_EQ(ui.ComboBox_word->currentText(), cp1251::toQString(Rus().WordsAuto));
}

TEST_F(DialogTest, MarginsPreviewAndArrows) {
    openForms();
    const auto& ui = dialog->ui;
    show();
    form->View().SetArea(480, 304);
    // The first four numbers are margins and the third is the left one, as the change to 100 below
    // shows. The last is the interval between lines.
    form->View().SetMargins({14, 14, 14, 14, 0});
    // The inner frame is the outer one less the scaled margins. 1400 / 494 and 1400 / 533 are both
    // cut to 2, so it starts at 122, 50 and is 4 smaller each way: 93 by 53.
    dialog->DrawMarginsPreview();
    EXPECT_EQ(ui.Shape1->geometry(), QRect(120, 48, 97, 57));
    // sx = 48000 / 97 = 494: 14 margin pixels are 2 preview pixels; sy = 30400 / 57 = 533.
    EXPECT_EQ(ui.Bevel_pole->geometry(), QRect(122, 50, 93, 53));
    form->View().SetMargins({14, 14, 100, 14, 0});
    dialog->DrawMarginsPreview();
    // 100 pixels of margin are 10000 / 494 = 20 pixels in the preview.
    EXPECT_EQ(ui.Bevel_pole->x(), 120 + 10000 / 494);

    dialog->RefreshMarginsPage();
    EXPECT_EQ(ui.UpDownLeftPole->Max(), form->View().Geo().AreaRight / 2);
    EXPECT_EQ(ui.UpDownTopPole->Max(), form->View().Geo().AreaBottom / 2);
    // Margins may take up to half of the area, but the interval between lines only a third of its
    // height.
    EXPECT_EQ(ui.UpDown_Interval->Max(), form->View().Geo().AreaBottom / 3);
    EXPECT_EQ(ui.EditLeftPole->text(), "100");
    ui.UpDownTopPole->Click(true);
    EXPECT_EQ(form->View().Margins().Top, 15);
    ui.UpDown_Interval->Click(true);
    EXPECT_EQ(form->View().Margins().Interval, 1);
}

TEST_F(DialogTest, BackgroundAndFontDialogsWarnAboutEqualColours) {
    openForms();
    show();
    TFont font = form->View().ReadingFont();
    ASSERT_EQ(font.Color, clLime);
    // The text is lime, so choosing lime for the background as well makes it unreadable. The
    // choice is still carried out and the dialog only warns.
    colours.push_back(clLime);
    dialog->ui.BitBtn_Fon->click();
    EXPECT_EQ(form->View().FonColor(), clLime);
    ASSERT_EQ(log->shown.size(), 1u);
    // Only the start of the message is compared. In code page 1251 a letter is one byte, so 20
    // bytes are 20 letters.
    EXPECT_EQ(log->shown[0].substr(0, 20), w1251("Выбранный цвет фона совпадает").substr(0, 20));

    font.Color = clWhite;
    font.Name = "DejaVu Serif";
    fonts.push_back(font);
    dialog->ui.BitBtn_Font->click();
    EXPECT_EQ(form->View().ReadingFont().Color, clWhite);
    EXPECT_EQ(form->View().ReadingFont().Name, "DejaVu Serif");
    // White on lime can be read, so no second message appears.
    EXPECT_EQ(log->shown.size(), 1u);
    font.Color = clLime;
    fonts.push_back(font);
    dialog->ui.BitBtn_Font->click();
    ASSERT_EQ(log->shown.size(), 2u);
    EXPECT_EQ(log->shown[1].substr(0, 20), w1251("Выбранный цвет текста").substr(0, 20));

    // Cancelled dialogs change nothing.
    dialog->ui.BitBtn_Fon->click();
    // Both queues are empty by now, so the two choosers act as cancelled. Lime on lime is still in
    // force, yet no further warning comes.
    dialog->ui.BitBtn_Font->click();
    EXPECT_EQ(form->View().FonColor(), clLime);
    EXPECT_EQ(log->shown.size(), 2u);

    dialog->ui.BitBtn_Miisen->click();
    EXPECT_EQ(dialog->ShowingPage(), SettingsPage::Target);
}

TEST_F(DialogTest, TargetColoursSwapCleanlyAndReturnToTheDefaults) {
    openForms();
    const auto& ui = dialog->ui;
    show();
    showPage(ui.TabSheet_Mishen);
    const TBitmap builtIn = targetpicture::BuiltIn();
    EXPECT_EQ(form->Widgets().Image1->Picture().image(), builtIn.image());
    EXPECT_FALSE(ui.Button_MishenDefalt->isEnabled());

    // The rim turns navy while the centre is still navy. Recolouring the current picture would
    // merge the two areas, so the second click must still be able to tell them apart.
    colours = {clNavy, clMaroon};
    ui.Button_ColorCant->click();
    ui.Button_ColorMishen->click();
    EXPECT_EQ(dialog->MishenObod, clNavy);
    EXPECT_EQ(dialog->MishenCentr, clMaroon);
    const TBitmap& swapped = form->Widgets().Image1->Picture();
    for (int x = 0; x < 65; ++x)
        for (int y = 0; y < 65; ++y) {
            // Each pixel is checked against the built-in picture with the two colours exchanged,
            // while black stays as it was.
            const TColor was = builtIn.Canvas().Pixel(x, y);
            const TColor want = was == clNavy ? clMaroon : was == clMaroon ? clNavy : was;
            ASSERT_EQ(swapped.Canvas().Pixel(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(ui.Button_MishenDefalt->isEnabled());
    EXPECT_EQ(ui.Image1->Picture().image(), swapped.image());

    // Choosing the default colours by hand has the same result as the default button, which is
    // therefore disabled again.
    colours = {clMaroon, clNavy};
    ui.Button_ColorCant->click();
    ui.Button_ColorMishen->click();
    EXPECT_EQ(form->Widgets().Image1->Picture().image(), builtIn.image());
    EXPECT_FALSE(ui.Button_MishenDefalt->isEnabled());

    // The keys are written when the dialog goes.
    colours = {clWhite};
    // Colours are stored as decimal numbers with red in the lowest byte: white is 0xFFFFFF =
    // 16777215, and the unchanged maroon rim is 0x000080 = 128.
    ui.Button_ColorMishen->click();
    closeForms();
    EXPECT_NE(iniText().find("MishenCentr=16777215"), std::string::npos) << iniText();
    EXPECT_NE(iniText().find("MishenObod=128"), std::string::npos);
}

TEST_F(DialogTest, StoredColoursTakeEffectAtStart) {
    // 255 is pure red for the rim and 65280 = 0x00FF00 is lime for the centre.
    spit(cur + "Vornalet.ini", "[Interfeis]\nMishenObod=255\nMishenCentr=65280\n");
    openForms();
    const TBitmap& target = form->Widgets().Image1->Picture();
    EXPECT_EQ(target.Canvas().Pixel(32, 32), clLime);
    // No pixel may keep a default colour, which shows that both areas were recoloured completely.
    EXPECT_EQ(countPixels(target, clNavy), 0);
    EXPECT_EQ(countPixels(target, clMaroon), 0);
    EXPECT_GT(countPixels(target, clRed), 400);
}

TEST_F(DialogTest, PictureFiles) {
    openForms();
    const auto& ui = dialog->ui;
    show();
    showPage(ui.TabSheet_Mishen);

    // The picture is 10 by 10 and the target 65 by 65, so red in both opposite corners shows that
    // it is stretched over the whole area.
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::string bmp = base + "red.bmp";
    ASSERT_TRUE(red.save(QString::fromStdString(bmp), "BMP"));
    pictures.push_back(bmp);
    ui.Button_FileOfMisen->click();
    EXPECT_EQ(dialog->FileMishen, bmp);
    EXPECT_EQ(form->Widgets().Image1->Picture().Canvas().Pixel(0, 0), clRed);
    EXPECT_EQ(form->Widgets().Image1->Picture().Canvas().Pixel(64, 64), clRed);
    // The colour buttons apply only to the built-in target, so they are hidden while a picture
    // file is used.
    EXPECT_FALSE(ui.Button_ColorMishen->isVisible());
    EXPECT_FALSE(ui.Button_ColorCant->isVisible());
    EXPECT_TRUE(ui.Button_MishenDefalt->isEnabled());

    // Only the diagonal is opaque. After scaling, the corner at 0, 0 is blue, while the one at 64,
    // 0 lies on a clear part.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i)
        icon.setPixel(i, i, qRgb(0, 0, 255));
    const std::string ico = base + "diag.ico";
    ASSERT_TRUE(icon.save(QString::fromStdString(ico), "ICO"));
    pictures.push_back(ico);
    ui.Button_FileOfMisen->click();
    EXPECT_EQ(form->Widgets().Image1->Picture().Canvas().Pixel(0, 0), clBlue);
    // The icon's clear pixels leave the picture under it.
    EXPECT_EQ(form->Widgets().Image1->Picture().Canvas().Pixel(64, 0), clRed);
    EXPECT_TRUE(log->shown.empty());

    const std::string text = base + "notes.bmp";
    // The name ends in .bmp but the content is text, so the file has to be judged by what is in
    // it.
    spit(text, "just some words");
    pictures.push_back(text);
    ui.Button_FileOfMisen->click();
    ASSERT_EQ(log->shown.size(), 1u);
    EXPECT_EQ(log->shown[0], targetpicture::NotAPictureMessage(text));
    EXPECT_EQ(cp1251::toQString(log->shown[0]),
              utf("Указаный путь: /") + QString::fromStdString(text) +
                  utf(" Не являтся путем к к рисунку в поддерживаемом формате"));
    // The refused path is dropped and the colour buttons return, but the picture drawn before
    // stays in place.
    EXPECT_TRUE(dialog->FileMishen.empty());
    EXPECT_EQ(form->Widgets().Image1->Picture().Canvas().Pixel(0, 0), clBlue);
    EXPECT_TRUE(ui.Button_ColorMishen->isVisible());

    // A missing file keeps its path and changes nothing, silently.
    pictures.push_back(base + "gone.bmp");
    ui.Button_FileOfMisen->click();
    EXPECT_EQ(dialog->FileMishen, base + "gone.bmp");
    EXPECT_EQ(log->shown.size(), 1u);

    // A metafile is recognised but has no bitmap form to draw.
    std::string emf(64, '\0');
    // Builds the least that identifies an enhanced metafile: the header record type 1 at the start
    // and the signature " EMF" at byte 40.
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    spit(base + "shape.emf", emf);
    pictures.push_back(base + "shape.emf");
    ui.Button_FileOfMisen->click();
    EXPECT_EQ(dialog->FileMishen, base + "shape.emf");
    EXPECT_EQ(log->shown.size(), 1u);
    spit(base + "fake.wmf", "nothing of the kind");
    pictures.push_back(base + "fake.wmf");
    ui.Button_FileOfMisen->click();
    // This file has only the extension of a metafile and no valid header, so it is reported and
    // its path is dropped, unlike the one before.
    EXPECT_EQ(log->shown.size(), 2u);
    EXPECT_TRUE(dialog->FileMishen.empty());
}

TEST_F(DialogTest, StoredPictureThatIsNoPictureIsReportedAtStart) {
    spit(base + "x.bmp", "garbage");
    spit(cur + "Vornalet.ini", "[Interfeis]\nFileMishen=" + base + "x.bmp\n");
    openForms();
    // Exactly one message, although the picture belongs to both the main window and the dialog.
    EXPECT_EQ(log->shown.size(), 1u);
    EXPECT_TRUE(dialog->FileMishen.empty());
}

TEST_F(DialogTest, AStoredPictureThatIsAFifoOrADeviceNeitherHangsNorChangesTheTarget) {
    const std::string fifo = base + "pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe that has no writer would block, and /dev/zero never ends. Both must be turned
    // down before any attempt to read them through, or the start of the program would hang.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        TBitmap target(targetpicture::kSize, targetpicture::kSize);
        EXPECT_EQ(targetpicture::DrawFile(target, path, targetpicture::kSize, targetpicture::kSize),
                  targetpicture::FileResult::Unreadable)
            << path;
    }
    spit(cur + "Vornalet.ini", "[Interfeis]\nFileMishen=" + fifo + "\n");
    openForms(); // the start reads the stored picture
    EXPECT_EQ(dialog->FileMishen, fifo) << "kept, as a file that cannot be read now";
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(DialogTest, MenuEntriesOfferTheirPages) {
    openForms();
    // A menu entry for one subject shows the dialog with that page alone, while R_AllClick offers
    // all five.
    form->R_SpeedClick();
    EXPECT_EQ(offered, std::vector<QString>{"TabSheet1_Spid"});
    EXPECT_EQ(showingAtShow, "TabSheet1_Spid");
    form->R_TextClick();
    EXPECT_EQ(offered, std::vector<QString>{"TabSheet2_Texst_Format"});
    EXPECT_EQ(showingAtShow, "TabSheet2_Texst_Format");
    form->R_AllClick();
    EXPECT_EQ(offered.size(), 5u);
    const auto& tabs = dialog->ui.PageControl1_All_Nastroy;
    const char* captions[] = {"Скорость отображения текста", "Количество текста на экране",
                              "Формат поля вывода", "Мишень", "Сохранение"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), utf(captions[i]));
    EXPECT_EQ(dialog->windowTitle(), utf("Настройки"));
    EXPECT_EQ(dialog->size(), QSize(361, 347));
}

TEST_F(DialogTest, TimersGoOnWhileTheDialogIsShown) {
    openForms();
    // Real ticks here, which the tests otherwise hold: the clock panels' timer stands for all
    // of them (the tempo's own interval is set by the speed page when it is shown). Its first
    // tick inside the dialog's loop closes the dialog, however long the machine takes to it.
    TTimer::HoldAll(false);
    int ticks = 0;
    // The timer is stopped while its interval and handler are replaced, and starts only once
    // everything is ready.
    form->Session().ClockTimer().SetEnabled(false);
    form->Session().ClockTimer().SetInterval(1);
    form->Session().ClockTimer().OnTimer = [&] {
        // Clicks on the first tick only, since further ticks may still arrive while the dialog is
        // closing.
        if (++ticks == 1) dialog->ui.BitBtn1->click();
    };
    // With the hook cleared, ShowModal runs a real event loop, which is what the timers have to
    // work in.
    TForm2_Nastroy::showModalHook() = nullptr;
    // Only a dialog whose loop runs no timer waits for this.
    QTimer::singleShot(120000, dialog, [this] { dialog->ui.BitBtn1->click(); });
    form->Session().ClockTimer().SetEnabled(true);
    EXPECT_EQ(dialog->ShowModal(), QDialog::Accepted);
    // The hold applies to all timers of the process, so it must be put back before other tests
    // run.
    TTimer::HoldAll(true);
    EXPECT_GT(ticks, 0);
}

// Pictures of the five pages for a person to look at: set VORNALET_SHOTS to a directory.
TEST_F(DialogTest, PagePictures) {
    // Without the variable the test is skipped, so ordinary runs write no pictures.
    const char* dir = std::getenv("VORNALET_SHOTS");
    if (!dir) GTEST_SKIP() << "VORNALET_SHOTS not set";
    openForms();
    show();
    const char* names[] = {"speed", "text", "margins", "target", "saving"};
    for (int i = 0; i < 5; ++i) {
        dialog->ui.PageControl1_All_Nastroy->setCurrentIndex(i);
        QApplication::processEvents();
        const QString path = QString::fromLocal8Bit(dir) + "/settings_" + names[i] + ".png";
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
    dialog->hide();
    // R_SpeedClick shows the dialog modally, so the picture has to be taken from a callback that
    // runs while it is open.
    whileShown = [dir](TForm2_Nastroy& d) {
        EXPECT_TRUE(d.grab().save(QString::fromLocal8Bit(dir) + "/settings_speed_only.png"));
    };
    form->R_SpeedClick();
}
