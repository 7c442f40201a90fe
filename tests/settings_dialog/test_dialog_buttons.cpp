/*
 * Drives the settings dialog through its buttons and checks what leaving it, applying it or
 * resetting a page does to the main window and to the stored settings. Changes on the pages take
 * effect in the main window at once, so Cancel has to undo them from a snapshot taken when the
 * dialog is shown, and Apply moves part of that snapshot forward. Moving the storage between an
 * INI file and the registry also happens on the click and is undone by Cancel. Answers for the
 * colour and font choosers are queued before the click that uses them. Anything the forms must
 * load at start is written before openForms.
 */
#include "app/TForm1Widgets.h"
#include "display/TargetPicture.h"
#include "store/IniFile.h"
#include "store/LiveSettings.h"
#include "store/Registry.h"
#include "tests/settings_dialog/DialogFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// Root of the settings in the registry. Each INI section becomes a subkey of it, so WordsT of
// [Interfeis] is looked up under kKey + "\\Interfeis".
const std::string kKey = "Software\\Tarvik\\Vornalet";

class ButtonsTest : public DialogTest {
protected:
    void SetUp() override { DialogTest::SetUp(); }
    // Starts from the font in use so that its colour stays the same. A font in the background's
    // colour would bring up a warning and add a message to the log.
    TFont otherFont(const char* name, int size) {
        TFont font = form->View().ReadingFont();
        font.Name = name;
        font.SetSize(size);
        return font;
    }
    // The font has to be queued before the click, because the click opens the chooser and takes
    // its answer from the queue.
    void changeFont(const TFont& font) {
        fonts.push_back(font);
        dialog->ui.BitBtn_Font->click();
    }
    // Stands in for the timer's tick, since timers are held during tests. It fires only when the
    // timer is enabled, so the picture changes only if the code under test really asked for a
    // redraw.
    void redrawMetronome() {
        if (form->Face().Timer5_Corect_Ris_Metranom().Enabled())
            form->Face().Timer5_Corect_Ris_Metranom().Fire();
    }
    QImage metronomePicture() { return form->Widgets().Image2_Metranom->Picture().image(); }
};

} // namespace

TEST_F(ButtonsTest, CancelRestoresTempoFontMarginsAndTheMetronome) {
    openForms();
    form->Face().ShowMetranomFrame(50);
    // Brings the frame up to date before its picture is kept, so that the later comparison is
    // between two finished drawings.
    redrawMetronome();
    const QImage metronome = metronomePicture();
    const TFont font = form->View().ReadingFont();
    const TextAreaGeometry geometry = form->View().Geo();
    show();

    // 60 beats per minute is 60000 / 60 = 1000 ms per beat, against the 500 ms (120 beats) the
    // window starts with.
    dialog->ui.TrackBar1_Grubo->setValue(60);
    changeFont(otherFont("DejaVu Serif", 30));
    dialog->ui.UpDownLeftPole->Click(true);
    // The two arrows go opposite ways: the left margin rises from 14 to 15 and the top one falls
    // below 14, so the restore is checked in both directions.
    dialog->ui.UpDownTopPole->Click(false);
    redrawMetronome();
    // These assertions prove that the changes had already reached the window while the dialog was
    // open. Without them the checks after Cancel would also pass if nothing had ever changed.
    ASSERT_EQ(form->Spid(), 1000u);
    ASSERT_NE(metronomePicture(), metronome);
    ASSERT_EQ(form->View().ReadingFont().Name, "DejaVu Serif");
    ASSERT_EQ(form->View().Margins().Left, 15);

    dialog->ui.BitBtn2->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(form->Spid(), 500u);
    // Cancel only puts the tempo back and arms the redraw. The old metronome picture returns when
    // the timer fires, so the tick must come before the comparison.
    EXPECT_TRUE(form->Face().Timer5_Corect_Ris_Metranom().Enabled());
    redrawMetronome();
    EXPECT_EQ(metronomePicture(), metronome);
    EXPECT_EQ(form->View().ReadingFont(), font);
    EXPECT_EQ(form->View().Margins().Left, 14);
    EXPECT_EQ(form->View().Margins().Top, 14);
    // The layout depends on the font and margins, so equal line counts and heights show that the
    // text area was laid out again after the restore, not just that the values were put back.
    EXPECT_EQ(form->View().Geo().LinesFit, geometry.LinesFit);
    EXPECT_EQ(form->View().Geo().LineHeight, geometry.LineHeight);
}

// BitBtn3 applies and BitBtn2 cancels. Apply replaces only the showing page's part of the
// snapshot, so a later Cancel returns to the applied values on that page and to the older ones on
// the others.
TEST_F(ButtonsTest, ApplyMovesTheSnapshotForTheShowingPageOnly) {
    openForms();
    show();
    showPage(dialog->ui.TabSheet3_PoleFormat);
    const TFont applied = otherFont("DejaVu Serif", 20);
    changeFont(applied);
    dialog->ui.BitBtn3->click();
    // A second font after Apply tells the two possible snapshots apart: Cancel must return to the
    // applied DejaVu Serif 20, neither keeping this one nor going back to the font from before the
    // dialog.
    changeFont(otherFont("DejaVu Sans Mono", 26));
    dialog->ui.BitBtn2->click();
    EXPECT_EQ(form->View().ReadingFont(), applied);

    // Apply on the speed page keeps the tempo, not a changed target colour.
    show();
    colours.push_back(clWhite);
    dialog->ui.Button_ColorMishen->click();
    dialog->ui.TrackBar1_Grubo->setValue(100);
    // The page has to be switched before Apply is pressed. The colour was changed earlier but
    // belongs to the target page, so it stays outside what is applied here.
    showPage(dialog->ui.TabSheet1_Spid);
    dialog->ui.BitBtn3->click();
    dialog->ui.BitBtn2->click();
    EXPECT_EQ(dialog->MishenCentr, clNavy);
    EXPECT_EQ(form->Widgets().Image1->Picture().image(), targetpicture::BuiltIn().image());
    // The applied tempo survives the Cancel: 60000 / 100 = 600.
    EXPECT_EQ(form->Spid(), 600u);
}

// Each show() takes a new snapshot, so the three parts follow on from each other: Esc returns to
// 500, the close box keeps 600 and BitBtn1 then keeps 60000 / 200 = 300.
TEST_F(ButtonsTest, EscapeCancelsAndTheCloseBoxKeeps) {
    openForms();
    show();
    dialog->ui.TrackBar1_Grubo->setValue(100);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->Spid(), 500u);

    show();
    dialog->ui.TrackBar1_Grubo->setValue(100);
    // A plain QDialog treats closing its window as a rejection. This dialog must end as Accepted
    // instead and keep the changes.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(form->Spid(), 600u);

    show();
    dialog->ui.TrackBar1_Grubo->setValue(200);
    dialog->ui.BitBtn1->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(form->Spid(), 300u);
}

// A value still being typed when the dialog is cancelled is not taken: neither by Esc with
// the focus in the box, nor by the Cancel button, nor later at exit.
TEST_F(ButtonsTest, CancelDropsAValueStillBeingTyped) {
    openForms();
    // Pairs each box with the TextView getter that reads its value, so that one loop can cover the
    // three boxes and both ways of cancelling.
    struct Case {
        QComboBox* box;
        int (TextView::*field)() const;
    } cases[] = {{dialog->ui.ComboBox_Lines, &TextView::LinesT},
                 {dialog->ui.ComboBox_word, &TextView::WordsT},
                 {dialog->ui.ComboBox_simvol, &TextView::SimvolT}};
    for (bool byEscape : {true, false}) {
        for (const Case& c : cases) {
            const std::string name = c.box->objectName().toStdString();
            show();
            showPage(dialog->ui.TabSheet2_Texst_Format);
            // A widget gets keyboard focus only in the active window, and the value is normally
            // taken when the box loses that focus. Without activation the case under test would
            // not arise, which the hasFocus assertion guards against.
            QApplication::setActiveWindow(dialog);
            c.box->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(c.box->hasFocus()) << name;
            // Selecting everything makes the typed 4 replace the old text. The box then holds a
            // valid number that would be taken if the focus loss were handled in the usual way.
            c.box->lineEdit()->selectAll();
            QTest::keyClicks(c.box->lineEdit(), "4");
            if (byEscape)
                QTest::keyClick(c.box->lineEdit(), Qt::Key_Escape);
            else
                dialog->ui.BitBtn2->click();
            // Lets pending focus events arrive before the value is checked, so that a late focus
            // loss would be caught too.
            QApplication::processEvents();
            EXPECT_FALSE(dialog->isVisible()) << name;
            // 1000 is the value for the automatic amount, which the window had before the typing.
            EXPECT_EQ((form->View().*c.field)(), 1000) << name << (byEscape ? " Esc" : " Cancel");
        }
    }
    // Closing the forms saves the settings, which is the last moment at which a half-typed 4 could
    // slip into the INI file.
    closeForms();
    const std::string ini = iniText();
    for (const char* key : {"LinesT=", "WordsT=", "SimvolT="})
        EXPECT_EQ(ini.find(std::string(key) + "4"), std::string::npos) << ini;
}

TEST_F(ButtonsTest, DefaultsResetTheShowingPageOnly) {
    openForms();
    show();
    const auto& ui = dialog->ui;
    // The queued colours are used in the order of the clicks: white goes to the centre and red to
    // the rim.
    colours = {clWhite, clRed};
    ui.Button_ColorMishen->click();
    ui.Button_ColorCant->click();
    ui.TrackBar1_Grubo->setValue(100);
    // Changes charset, pitch and style as well as name and size, so that a reset which forgets one
    // attribute is noticed.
    TFont odd = otherFont("DejaVu Serif", 30);
    odd.Charset = 204;
    odd.Pitch = 2;
    odd.Style = fsBold | fsStrikeOut;
    changeFont(odd);
    // Puts values from other pages off their defaults. Each reset below must leave alone whatever
    // belongs to a page that is not showing.
    form->View().SetWordsT(5);
    form->Live().Set(&StoredSettings::FileString, 2);
    const StoreMode mode = storePlace().Mode();

    showPage(ui.TabSheet_Mishen);
    // The target page has a default button of its own, while the other pages share BitBtn4, whose
    // effect depends on the page showing.
    ui.Button_MishenDefalt->click();
    EXPECT_EQ(dialog->MishenObod, clMaroon);
    EXPECT_EQ(dialog->MishenCentr, clNavy);
    EXPECT_EQ(form->Widgets().Image1->Picture().image(), targetpicture::BuiltIn().image());
    EXPECT_EQ(ui.Image1->Picture().image(), targetpicture::BuiltIn().image());
    EXPECT_FALSE(ui.Button_MishenDefalt->isEnabled());
    EXPECT_EQ(form->Spid(), 600u);
    EXPECT_EQ(form->View().ReadingFont().Name, "DejaVu Serif");
    EXPECT_EQ(form->View().WordsT(), 5);
    EXPECT_EQ(form->Live().Get(&StoredSettings::FileString), 2);
    EXPECT_EQ(storePlace().Mode(), mode);
    EXPECT_TRUE(ui.RadioButtonINI->isChecked());

    showPage(ui.TabSheet3_PoleFormat);
    ui.BitBtn4->click();
    const TFont font = form->View().ReadingFont();
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size(), 18);
    EXPECT_EQ(font.Color, clLime);
    // At 96 dots per inch 18 points are 18 * 96 / 72 = 24 pixels. The negative sign means
    // character height without the internal leading.
    EXPECT_EQ(font.Height(), -24);
    EXPECT_EQ(font.Charset, 1);
    EXPECT_EQ(font.Pitch, 0);
    EXPECT_EQ(font.Style, 0u);
    EXPECT_EQ(form->View().FonColor(), clBlack);
    EXPECT_EQ(form->Spid(), 600u);

    showPage(ui.TabSheet1_Spid);
    // Moves the remaining speed settings off their defaults first: acceleration on and counting by
    // letters, which is SpidAccount 1.
    ui.CheckBox_uscor->setChecked(true);
    ui.RadioGroup1_Letters->setChecked(true);
    ui.BitBtn4->click();
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_EQ(form->Session().SpidAccount(), 0);
    EXPECT_FALSE(form->Live().Get(&StoredSettings::acceleration));
    EXPECT_FALSE(ui.CheckBox_uscor->isChecked());
    // The slider has to follow the reset tempo: 60000 / 500 = 120.
    EXPECT_EQ(ui.TrackBar1_Grubo->value(), 120);
    // The word count is still 5 after three resets and becomes 1000, the automatic amount, only
    // when its own page is reset.
    EXPECT_EQ(form->View().WordsT(), 5);

    showPage(ui.TabSheet2_Texst_Format);
    ui.BitBtn4->click();
    EXPECT_EQ(form->View().WordsT(), 1000);
}

// The mode and the registry value are set before openForms so that the window starts with the
// registry as its storage. Resetting the saving page must carry the settings over to an INI file,
// not just change the flags.
TEST_F(ButtonsTest, DefaultsOnTheSavingPageMoveRegistrySettingsToAnIniFile) {
    storePlace().SetMode(StoreMode::registr);
    store::Registry reg(regFile);
    reg.SetValue(kKey + "\\Interfeis", store::RegValue::Dword("WordsT", 7));
    openForms();
    // Both values differ from the defaults, true and 4, so the checks after the reset cannot pass
    // by accident.
    form->Live().Set(&StoredSettings::SaveStat, false);
    form->Live().Set(&StoredSettings::FileString, 1);
    show();
    EXPECT_TRUE(dialog->ui.RadioButtonReestr->isChecked());
    EXPECT_EQ(dialog->ui.Button_DeleteInf->text(), cp1251::toQString(Rus().ClearRegCaption));
    showPage(dialog->ui.TabSheet4_Save);
    dialog->ui.BitBtn4->click();
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    // The settings are moved, not copied: the registry key is gone and the 7 can be read from the
    // INI file.
    EXPECT_FALSE(store::Registry(regFile).KeyExists(kKey));
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadInteger("Interfeis", "WordsT", 0), 7);
    EXPECT_TRUE(form->Live().Get(&StoredSettings::SaveStat));
    EXPECT_TRUE(form->Live().Get(&StoredSettings::SaveINI));
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveReestr));
    EXPECT_EQ(form->Live().Get(&StoredSettings::FileString), 4);
    EXPECT_TRUE(dialog->ui.RadioButtonINI->isChecked());
    EXPECT_FALSE(dialog->ui.RadioButtonReestr->isChecked());
    EXPECT_EQ(dialog->ui.Button_DeleteInf->text(), cp1251::toQString(Rus().ClearIniCaption));
    EXPECT_TRUE(dialog->ui.CheckBox_SaveYes->isChecked());
}

// With SaveStat off the refresh leaves the box unticked, so ticking it is the first run of the
// handler and shows nothing. Unticking it is the second run and gives the single message.
TEST_F(ButtonsTest, FirstRunOfTheSavingHandlerIsSilent) {
    openForms();
    form->Live().Set(&StoredSettings::SaveStat, false);
    show();
    dialog->ui.CheckBox_SaveYes->setChecked(true);
    dialog->ui.CheckBox_SaveYes->setChecked(false);
    EXPECT_EQ(log->shown.size(), 1u);
}

TEST_F(ButtonsTest, SwitchingSavingOffAndOn) {
    openForms();
    form->Live().Set(&StoredSettings::FileString, 6);
    show();
    const auto& ui = dialog->ui;
    EXPECT_EQ(ui.Edit_FileMenu->text(), "6");
    // The first run of the handler was the refresh ticking the box: no hint then, one now.
    ui.CheckBox_SaveYes->setChecked(false);
    ASSERT_EQ(log->shown.size(), 1u);
    EXPECT_EQ(log->shown[0], Rus().MsgSaveOffHint);
    // Switching saving off also sets the length of the recent list to 0, both in the live settings
    // and in the box.
    EXPECT_EQ(form->Live().Get(&StoredSettings::FileString), 0);
    EXPECT_EQ(ui.Edit_FileMenu->text(), "0");
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveStat));
    // The casts give the list one element type, which the braced list needs because the controls
    // are of different classes.
    for (QWidget* w :
         {static_cast<QWidget*>(ui.RadioButtonINI), static_cast<QWidget*>(ui.RadioButtonReestr),
          static_cast<QWidget*>(ui.UpDown_FileMenu), static_cast<QWidget*>(ui.Edit_FileMenu),
          static_cast<QWidget*>(ui.Label_File), static_cast<QWidget*>(ui.CheckBox_Open)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    ui.CheckBox_SaveYes->setChecked(true);
    EXPECT_TRUE(ui.RadioButtonINI->isEnabled());
    EXPECT_TRUE(ui.CheckBox_SaveParamEcran->isEnabled());
    // Switching saving on again enables the controls but does not bring back the earlier 6.
    EXPECT_EQ(form->Live().Get(&StoredSettings::FileString), 0);
    EXPECT_TRUE(form->Live().Get(&StoredSettings::SaveStat));
    EXPECT_EQ(log->shown.size(), 1u);

    // The box is ticked already, so Qt sends no toggle signal and the handler does not run. The
    // arrow then counts from 0 to 1.
    ui.CheckBox_SaveYes->setChecked(true);
    ui.UpDown_FileMenu->Click(true);
    EXPECT_EQ(form->Live().Get(&StoredSettings::FileString), 1);
    ui.CheckBox_SaveParamEcran->setChecked(false);
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveSize));
    ui.CheckBox_Open->setChecked(false);
    EXPECT_FALSE(form->Live().Get(&StoredSettings::OpenStartFile));
}

// With no storage in force neither radio button may be ticked, and there is nothing for the clear
// button to delete.
TEST_F(ButtonsTest, NothingSavedDisablesTheClearButtonAndTicksNoStorage) {
    storePlace().SetMode(StoreMode::notsave);
    openForms();
    form->Live().Set(&StoredSettings::SaveStat,
                     false); // as the settings load leaves it when nothing is saved
    show();
    EXPECT_FALSE(dialog->ui.Button_DeleteInf->isEnabled());
    EXPECT_FALSE(dialog->ui.RadioButtonINI->isChecked());
    EXPECT_FALSE(dialog->ui.RadioButtonReestr->isChecked());
    EXPECT_FALSE(dialog->ui.CheckBox_SaveYes->isChecked());
    EXPECT_FALSE(dialog->ui.RadioButtonINI->isEnabled());
}

TEST_F(ButtonsTest, FailedSwitchToAnIniFileShowsOneMessageAndTheStorageInForce) {
    storePlace().SetMode(StoreMode::registr);
    // Both INI places hold a read-only file: no INI file can be written there.
    for (const std::string& dir : {cur, prog}) {
        // The file exists but is read-only, so neither the working directory nor the program
        // directory can take the settings.
        spit(dir + "Vornalet.ini", "[Global]\nSaveStat=1\n");
        chmod((dir + "Vornalet.ini").c_str(), 0444);
    }
    // Checks the premise: if either place could be written after all, the switch would succeed and
    // the rest would test nothing.
    ASSERT_FALSE(TestIniPlace(storePlace(), true));
    ASSERT_FALSE(TestIniPlace(storePlace(), false));
    openForms();
    // Brings the live flags into line with the registry mode set above, so that the failed switch
    // has a consistent state to return to.
    form->Live().Set(&StoredSettings::SaveReestr, true);
    form->Live().Set(&StoredSettings::SaveINI, false);
    show();
    showPage(dialog->ui.TabSheet4_Save);
    dialog->ui.RadioButtonINI->click();
    ASSERT_EQ(log->shown.size(), 1u);
    EXPECT_EQ(log->shown[0], Rus().MsgIniImpossible);
    EXPECT_EQ(storePlace().Mode(), StoreMode::registr);
    // The refused click has already moved the radio buttons, so the dialog must set them back.
    // That must not run the switch again and show a second message.
    EXPECT_TRUE(dialog->ui.RadioButtonReestr->isChecked());
    EXPECT_FALSE(dialog->ui.RadioButtonINI->isChecked());
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveINI));
    EXPECT_TRUE(form->Live().Get(&StoredSettings::SaveReestr));
    // Gives queued events a chance to run, since a repeated attempt could also come later than the
    // click.
    QApplication::processEvents();
    EXPECT_EQ(log->shown.size(), 1u);
    for (const std::string& dir : {cur, prog})
        chmod((dir + "Vornalet.ini").c_str(), 0644);
}

TEST_F(ButtonsTest, SwitchingToTheRegistryAndCancellingMovesTheSettingsBack) {
    spit(cur + "Vornalet.ini", "[Interfeis]\nWordsT=7\n[Font]\nName=DejaVu Sans\n");
    openForms();
    show();
    showPage(dialog->ui.TabSheet4_Save);
    // The move happens on this click and does not wait for the dialog to be accepted. That is why
    // Cancel has real work to do below.
    dialog->ui.RadioButtonReestr->click();
    EXPECT_EQ(storePlace().Mode(), StoreMode::registr);
    EXPECT_TRUE(form->Live().Get(&StoredSettings::SaveReestr));
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveINI));
    EXPECT_FALSE(store::fileExists(cur + "Vornalet.ini"));
    store::Registry reg(regFile);
    // The text 7 from the INI file is held in the registry as a number, so the way back has to
    // turn it into text again.
    EXPECT_EQ(reg.Value(kKey + "\\Interfeis", "WordsT")->asDword(), 7u);
    EXPECT_EQ(dialog->ui.Button_DeleteInf->text(), cp1251::toQString(Rus().ClearRegCaption));

    dialog->ui.BitBtn2->click();
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadInteger("Interfeis", "WordsT", 0), 7);
    // A string value with a space in it must come through both moves unchanged.
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadString("Font", "Name", ""), "DejaVu Sans");
    EXPECT_FALSE(store::Registry(regFile).KeyExists(kKey));
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(ButtonsTest, ClearingTheStoredSettings) {
    spit(cur + "Vornalet.ini", "[Files]\nPreviousFile1=/nowhere/a.txt\n");
    openForms();
    show();
    showPage(dialog->ui.TabSheet4_Save);
    EXPECT_EQ(dialog->ui.Button_DeleteInf->text(), cp1251::toQString(Rus().ClearIniCaption));
    dialog->ui.Button_DeleteInf->click();
    ASSERT_EQ(log->shown.size(), 1u);
    EXPECT_EQ(log->shown[0], Rus().MsgIniDeleting);
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    // The recent list was written back without the cleared entries.
    EXPECT_EQ(iniText().find("a.txt"), std::string::npos);
}

// Parametr is filled when the dialog is shown, so a change of storage appears in it only after
// hide() and another show(). The applica mode also counts as INI.
TEST_F(ButtonsTest, SnapshotRecordsTheStorageInForce) {
    storePlace().SetMode(StoreMode::registr);
    openForms();
    show();
    EXPECT_TRUE(dialog->Parametr.Reestr);
    EXPECT_FALSE(dialog->Parametr.INI);
    storePlace().SetMode(StoreMode::applica);
    dialog->hide();
    show();
    EXPECT_FALSE(dialog->Parametr.Reestr);
    EXPECT_TRUE(dialog->Parametr.INI);
    EXPECT_EQ(dialog->Parametr.Spid, 500);
    EXPECT_EQ(dialog->Parametr.Font, form->View().ReadingFont());
}

namespace {

// Section and key (lower case) to value, as a profile reader sees an INI file.
std::map<std::pair<std::string, std::string>, std::string> keysOf(const std::string& text) {
    std::map<std::pair<std::string, std::string>, std::string> keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        // Blank lines are skipped first, which also makes the call to front() valid.
        if (line.empty()) continue;
        if (line.front() == '[') {
            // For "[Font]" the bracket is at 5, so substr(1, 4) gives "Font". Lowering the case
            // lets names match even when the storage writes them with other capitals.
            section =
                QString::fromStdString(line.substr(1, line.find(']') - 1)).toLower().toStdString();
            continue;
        }
        // Splits at the first equals sign, so a value may contain further ones. Lines without any
        // are ignored.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        keys[{section, QString::fromStdString(line.substr(0, eq)).toLower().toStdString()}] =
            line.substr(eq + 1);
    }
    return keys;
}

} // namespace

TEST_F(ButtonsTest, EveryStoredKeyTravelsToTheRegistryAndBack) {
    // Opening and closing the forms once makes the program write a full INI file, which serves as
    // the list of keys to follow.
    openForms();
    closeForms();
    auto before = keysOf(iniText());
    // A nearly empty map would let the loop and the final comparison pass without checking
    // anything.
    ASSERT_GT(before.size(), 50u);

    openForms();
    show();
    showPage(dialog->ui.TabSheet4_Save);
    dialog->ui.RadioButtonReestr->click();
    ASSERT_EQ(storePlace().Mode(), StoreMode::registr);
    ASSERT_FALSE(store::fileExists(cur + "Vornalet.ini"));
    store::Registry reg(regFile);
    // The names were lowered by keysOf, so this lookup relies on the registry store ignoring case.
    for (const auto& [key, value] : before)
        EXPECT_TRUE(reg.Value(kKey + "\\" + key.first, key.second))
            << key.first << "/" << key.second;
    dialog->ui.RadioButtonINI->click();
    ASSERT_EQ(storePlace().Mode(), StoreMode::current);
    EXPECT_FALSE(store::Registry(regFile).KeyExists(kKey));
    auto after = keysOf(iniText());
    // The only value that moves by itself is the time of all runs.
    before.erase({"interfeis", "timeprevedseans"});
    after.erase({"interfeis", "timeprevedseans"});
    // Compares names and values together, so a key that is lost, added or changed by the
    // conversion to registry types and back fails here.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(log->shown.empty());
}

// The Latin and Cyrillic letters look the same on screen but have different codes. The captions
// are therefore put together from separate pieces, with the Latin C and c written outside utf().
TEST_F(ButtonsTest, SavingPageCaptionsKeepTheirLatinLetters) {
    openForms();
    EXPECT_EQ(dialog->ui.Label_File->text(), QString("C") + utf("охранять список из последних"));
    EXPECT_EQ(dialog->ui.CheckBox_Open->text(),
              utf("Открывать с ме") + "c" + utf("та, где читали пред закрытием программы"));
}
