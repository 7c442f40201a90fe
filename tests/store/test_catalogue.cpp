/*
 * Drives the real main window through start, use and exit, and checks which settings come back
 * from the INI file or the registry and which stored ones must stay untouched. A test typically
 * writes keys by hand, lets a Session construct the window so that it loads them, changes values,
 * and ends the scope so that destruction saves. It then reads the file or opens another Session.
 * The chosen store place, the clock and the clipboard source are process-wide, so the fixture
 * forgets the place around each test, and tests that install a clock or clipboard source clear it
 * themselves.
 */
#include "app/TForm1Widgets.h"
#include "comprehension/RunCheck.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Utf8.h"
#include "store/AtomicFile.h"
#include "store/FileView.h"
#include "store/IniFile.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"
#include "tests/support/Actions.h"
#include "tests/support/CaseNames.h"
#include "text/Text.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One run of the program's main window: construction loads the settings, destruction
// saves them.
struct Session {
    Session() { form = std::make_unique<TForm1>(); }
    ~Session() { form.reset(); }
    TForm1& operator*() { return *form; }
    TForm1* operator->() { return form.get(); }
    std::unique_ptr<TForm1> form;
};

// The working directory, the program directory and the registry file all start empty, so a Session
// sees only what the test stored. Session objects local to a test body are destroyed before
// TearDown runs, so their exit save still uses this test's places.
class Catalogue : public ::testing::Test {
protected:
    // Some tests call this again in mid-body to start over, so it has to undo whatever an earlier
    // Session left behind: the files in dir, the registry file and the decided place.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // The name of a parameterised test contains a slash, which would otherwise turn into a
        // nested directory.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = testenv::freshDir("catalogue_" + name, true);
        // The registry path comes from the environment and is not tied to dir, so a file left by
        // an earlier test would feed its values into this one. When there is no file, fs::remove
        // just returns false.
        fs::remove(std::getenv("VORNALET_REGISTRY"));
        // The program's own directory is the test binary's: keep every run out of it.
        fs::create_directories(dir + "program");
        storePlace().SetProgramDirOverride(dir + "program/");
        // The decision outlives a Session. Without this the next one would go on using the place
        // chosen before.
        storePlace().Forget();
    }
    void TearDown() override {
        storePlace().SetProgramDirOverride("");
        storePlace().Forget();
        fs::remove(std::getenv("VORNALET_REGISTRY"));
    }
    // A document of Russian prose in Windows-1251.
    std::string document(const std::string& name, int words = 400) {
        const std::string path = dir + name;
        std::ofstream out(path, std::ios::binary);
        const std::string word = cp1251::fromQString(QString::fromUtf8("слово"));
        // A word is five bytes in Windows-1251 and every twelfth ends its line, so a full line
        // takes 60 + 11 + 2 = 73 bytes. The default 400 words give 33 line ends and 2433 bytes.
        for (int i = 0; i < words; ++i)
            out << word << (i % 12 == 11 ? "\r\n" : " ");
        return path;
    }
    // A value in the current directory's INI file, marked as the file the settings live in
    // (as every INI file the program writes is).
    void store(const std::string& section, const std::string& key, const std::string& value) {
        store::IniFile ini(dir + "Vornalet.ini");
        // The mark is written again with every value, so a test may store its keys in any order
        // and still have a file that counts as the settings' home.
        ini.WriteString("Global", "SaveINI", "1");
        ini.WriteString(section, key, value);
    }
    std::string stored(const std::string& section, const std::string& key) {
        return store::IniFile(dir + "Vornalet.ini").ReadString(section, key, "<none>");
    }
    std::string dir;
};

} // namespace

// With no INI file and no registry file, whatever the window shows must come from built-in
// defaults. N5 is disabled because there is no previous file to reopen.
TEST_F(Catalogue, FirstRunWithAnEmptyStoreUsesTheDefaults) {
    Session s;
    EXPECT_EQ(s->View().FonColor(), clBlack);
    const TFont font = s->View().ReadingFont();
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size(), 18);
    EXPECT_EQ(font.Color, clLime);
    EXPECT_EQ(s->View().WordsT(), 1000);
    EXPECT_EQ(s->View().LinesT(), 1000);
    EXPECT_EQ(s->View().SimvolT(), 1000);
    EXPECT_EQ(s->View().Regim_skrol(), 0);
    EXPECT_TRUE(s->Widgets().R_S_Ecran->isChecked());
    EXPECT_EQ(s->View().Ravnen_Status(), 0);
    EXPECT_TRUE(s->Widgets().V_R_Shirina->isChecked());
    EXPECT_TRUE(s->Face().Saund());
    // The item's text names what a click would do, so it offers to turn the sound off while the
    // sound is on.
    EXPECT_EQ(s->Widgets().V_Zvuk->text(), utf("Выключить звук"));
    EXPECT_EQ(s->Spid(), 500u);
    EXPECT_TRUE(s->Widgets().V_Buton->isChecked());
    EXPECT_TRUE(s->Widgets().V_Metranom->isChecked());
    EXPECT_TRUE(s->Widgets().V_Status->isChecked());
    EXPECT_EQ(s->Width(), 648);
    EXPECT_EQ(s->Height(), 480);
    EXPECT_EQ(s->Live().Get(&StoredSettings::FileString), 4);
    EXPECT_FALSE(s->Widgets().N5->isEnabled());
    EXPECT_EQ(s->windowTitle(), utf("Ворналет // Vornalet //"));
}

TEST_F(Catalogue, NotSavingReopensNothingAndWritesNothing) {
    const std::string doc = document("doc.txt");
    store("Files", "PreviousFile", doc);
    // The mode is set before the window exists, so loading already runs under it. The INI file
    // names an existing document, and N5 staying disabled shows that this mode ignores stored
    // values as well as not writing any.
    storePlace().SetMode(StoreMode::notsave);
    {
        Session s;
        EXPECT_FALSE(s->Live().Get(&StoredSettings::SaveStat));
        EXPECT_FALSE(s->Widgets().N5->isEnabled());
        // Gives the exit a changed value that it would save in another mode. store() did not write
        // this key, so finding it afterwards could only mean that the Session did.
        s->View().SetWordsT(9);
    }
    EXPECT_EQ(stored("Global", "SaveStat"), "<none>");
    EXPECT_EQ(stored("Interfeis", "WordsT"), "<none>");
    EXPECT_FALSE(fs::exists(std::getenv("VORNALET_REGISTRY")));
}

TEST_F(Catalogue, SaveStatOffAtExitWritesOnlyThatFlag) {
    const std::string doc = document("doc.txt");
    store("Files", "PreviousFile", doc);
    store("Interfeis", "WordsT", "5");
    // Each test here that expects a stored window size back has SaveSize at 0 (false). The stored
    // width of 700 is then used instead of the default 648.
    store("Global", "SaveSize", "0");
    store("Interfeis", "Width", "700");
    {
        Session s;
        EXPECT_TRUE(s->Widgets().N5->isEnabled());
        EXPECT_EQ(s->View().WordsT(), 5);
        EXPECT_EQ(s->Width(), 700);
        // This change exists only in memory. With SaveStat switched off before the exit, the file
        // must keep the old 5, while the flag itself is still written as 0.
        s->View().SetWordsT(7);
        s->Live().Set(&StoredSettings::SaveStat, false);
    }
    EXPECT_EQ(stored("Global", "SaveStat"), "0");
    EXPECT_EQ(stored("Interfeis", "WordsT"), "5");
    // A start that finds SaveStat at 0 still loads ordinary values such as WordsT, but it does not
    // offer the previous file and opens at the default width of 648, not the stored 700.
    Session next;
    EXPECT_EQ(next->View().WordsT(), 5);
    EXPECT_FALSE(next->Widgets().N5->isEnabled());
    EXPECT_EQ(next->Width(), 648);
}

TEST_F(Catalogue, ClipboardTextAtExitKeepsTheFileReadLast) {
    const std::string doc = document("doc.txt");
    // Replaces the clipboard for the whole process, so the test does not depend on the desktop's
    // contents. It is cleared only after the Session has ended.
    platform::setClipboardSource([] { return std::optional<std::string>("clipboard text"); });
    {
        Session s;
        s->FilesDropped({QFile::decodeName(doc.c_str())});
        s->Document().SetPozic(42);
        // Switches the document from the file to the clipboard text. The file's position at this
        // moment, 42, is the one that must be saved.
        s->ReadBuferClick();
        EXPECT_TRUE(s->ClipboardIsDocument());
        // Moves within the clipboard text. If the exit took its position from the current
        // document, it would store 3 against the file's path.
        s->Document().SetPozic(3);
    }
    platform::setClipboardSource(nullptr);
    EXPECT_EQ(stored("Files", "PreviousFile"), doc);
    EXPECT_EQ(stored("Files", "PreviousFilePozic"), "42");
}

// The stored path points to a file that does not exist, so the run has no document. The exit must
// then skip path, position and encoding together; writing empty values would lose the entry for a
// file that may come back.
TEST_F(Catalogue, NoDocumentDuringTheRunLeavesTheStoredEntryAlone) {
    store("Files", "PreviousFile", dir + "gone.txt");
    store("Files", "PreviousFilePozic", "77");
    store("Files", "PreviousFileKOD", "866");
    {
        Session s;
        EXPECT_FALSE(s->Widgets().N5->isEnabled());
    }
    EXPECT_EQ(stored("Files", "PreviousFile"), dir + "gone.txt");
    EXPECT_EQ(stored("Files", "PreviousFilePozic"), "77");
    EXPECT_EQ(stored("Files", "PreviousFileKOD"), "866");
}

TEST_F(Catalogue, TheTotalReadingTimeSaturatesInsteadOfWrapping) {
    store("Interfeis", "TimePrevedSeans", "2147483600");
    std::int64_t now = 0;
    // The lambda holds a reference to the local variable, so the clock has to be cleared before
    // the test returns. The Session ends in the inner scope, while this clock still reports the
    // advanced time.
    platform::setClock([&now] { return now; });
    {
        Session s;
        EXPECT_EQ(s->Session().TimePrevedSeans(), 2147483600);
        now = 100000; // 100 s of this run would carry the total past 2^31 - 1
    }
    platform::setClock(nullptr);
    // The stored total was 47 below the limit: 2147483600 + 100 = 2147483700, which exceeds
    // 2147483647 and would turn negative in a signed 32-bit value.
    EXPECT_EQ(stored("Interfeis", "TimePrevedSeans"), "2147483647");
}

// Вид → Абзацы с новой строки: off at first, kept as Trainer/ParagraphLines, and composing
// follows it: two paragraphs that fit on one line are shown on two.
TEST_F(Catalogue, ParagraphLinesAreAViewItemThatIsKept) {
    const std::string path = dir + "two.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the window opens it.
    std::ofstream(path, std::ios::binary) << "one two\r\nthree four";
    auto firstLineWords = [](TForm1& f) {
        // Composes the screen again from the start of the text, so the word count reflects the
        // current setting and not an earlier layout.
        f.Session().ShowScreenAt(0);
        return f.View().Line(0).LineWords;
    };
    {
        Session s;
        QAction* item = s->Widgets().V_Abzacy;
        EXPECT_EQ(item->text(), utf("Абзацы с новой строки"));
        EXPECT_TRUE(s->Widgets().N6->actions().contains(item));
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(s->View().ParagraphLines());
        s->Documents().OpenDroppedFile(path);
        // Stops the test here if the file did not open, since the word counts below would then
        // describe something else.
        ASSERT_EQ(s->Document().Path(), path);
        // All four words share the first line while the item is off. Once it is on, the line ends
        // with its paragraph and holds only "one two".
        EXPECT_EQ(firstLineWords(*s), 4);
        item->trigger();
        EXPECT_TRUE(s->View().ParagraphLines());
        EXPECT_EQ(firstLineWords(*s), 2);
    }
    EXPECT_EQ(stored("Trainer", "ParagraphLines"), "1");
    Session s;
    EXPECT_TRUE(s->View().ParagraphLines());
    EXPECT_TRUE(s->Widgets().V_Abzacy->isChecked());
}

// Режим → Проверять понимание and Темп по пониманию: off at first, kept as
// Trainer/ComprehensionCheck and Trainer/PaceByComprehension.
TEST_F(Catalogue, TheComprehensionSwitchesAreKept) {
    {
        Session s;
        EXPECT_FALSE(s->Check().CheckAfterRuns());
        EXPECT_FALSE(s->Check().PaceByScore());
        // Only one of the two switches is changed. The exit must write both, the untouched one as
        // 0, so the next start reads an explicit value for each.
        testsupport::Trigger(*s, "CheckComprehension");
        EXPECT_TRUE(s->Check().CheckAfterRuns());
    }
    EXPECT_EQ(stored("Trainer", "ComprehensionCheck"), "1");
    EXPECT_EQ(stored("Trainer", "PaceByComprehension"), "0");
    {
        Session s;
        EXPECT_TRUE(s->Check().CheckAfterRuns());
        EXPECT_TRUE(s->Check().CheckItem()->isChecked());
        // The first switch was loaded as on and is left alone here, so this run changes just the
        // second.
        testsupport::Trigger(*s, "PaceByComprehension");
    }
    EXPECT_EQ(stored("Trainer", "PaceByComprehension"), "1");
    Session s;
    EXPECT_TRUE(s->Check().PaceItem()->isChecked());
}

// Numbers with a range are pulled to its nearest end: a Spid of 50 becomes 120, a FileString of 15
// becomes 9 and one of -3 becomes 0. A colour keeps its low 24 bits: 305419896 is 0x12345678,
// which loads as 0x345678. The Spid of 600 is the control case that must pass unchanged.
TEST_F(Catalogue, StoredValuesLoadAsTheirNearestSoundValue) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::function<void(TForm1&)> check;
    } cases[] = {
        {"Regim", "Spid", "50", [](TForm1& f) { EXPECT_EQ(f.Spid(), 120u); }},
        {"Regim", "Spid", "600", [](TForm1& f) { EXPECT_EQ(f.Spid(), 600u); }},
        {"Interfeis", "WordsT", "0", [](TForm1& f) { EXPECT_EQ(f.View().WordsT(), 1); }},
        {"Interfeis", "LinesT", "-5", [](TForm1& f) { EXPECT_EQ(f.View().LinesT(), 1); }},
        {"Interfeis", "SimvolT", "-1", [](TForm1& f) { EXPECT_EQ(f.View().SimvolT(), 1); }},
        {"Interfeis", "Ravnen_Status", "7",
         [](TForm1& f) {
             // An unknown alignment falls back to 2, left, and not to the closest valid number: 3
             // is valid too and means right.
             EXPECT_EQ(f.View().Ravnen_Status(), 2);
             EXPECT_TRUE(f.Widgets().V_R_Left->isChecked());
         }},
        {"Interfeis", "Regim_skrol", "5",
         [](TForm1& f) {
             // Likewise an unknown scroll mode becomes 0, the first-run default, although 1 is
             // valid and closer to 5.
             EXPECT_EQ(f.View().Regim_skrol(), 0);
             EXPECT_TRUE(f.Widgets().R_S_Ecran->isChecked());
         }},
        {"Files", "FileString", "15",
         [](TForm1& f) { EXPECT_EQ(f.Live().Get(&StoredSettings::FileString), 9); }},
        {"Files", "FileString", "-3",
         [](TForm1& f) { EXPECT_EQ(f.Live().Get(&StoredSettings::FileString), 0); }},
        {"Interfeis", "FonColor", "305419896",
         [](TForm1& f) { EXPECT_EQ(f.View().FonColor(), 0x345678); }},
    };
    for (const Case& c : cases) {
        // Empties the store and forgets the place for each case. The Session of the previous round
        // has already saved its own settings at the end of the loop body, and those must not reach
        // the next one.
        SetUp();
        store(c.section, c.key, c.value);
        Session s;
        // Adds the key and value to a failure message, since all cases fail from the same few
        // lines.
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        c.check(*s);
    }
}

TEST_F(Catalogue, SizeDecidesTheFontAndTheWindowComesBackMaximisedOrAtItsSize) {
    // Both font keys are stored on purpose: Size must win, giving 10 whatever Height says.
    // WindowState 2 must likewise bring the window back maximised, even with a width of 100 stored
    // beside it.
    store("Font", "Height", "-30");
    store("Font", "Size", "10");
    store("Global", "SaveSize", "0");
    store("Interfeis", "WindowState", "2");
    store("Interfeis", "Width", "100");
    {
        Session s;
        EXPECT_EQ(s->View().ReadingFont().Size(), 10);
        EXPECT_TRUE(s->windowState() & Qt::WindowMaximized);
    }
    // Starts over so that the stored WindowState is gone. A size of 100 by 50 is then below the
    // window's minimum and must be raised to it in both directions.
    SetUp();
    store("Global", "SaveSize", "0");
    store("Interfeis", "Width", "100");
    store("Interfeis", "Height", "50");
    Session s;
    EXPECT_EQ(s->Width(), TForm1::kConstraintWidth);
    EXPECT_EQ(s->Height(), TForm1::kConstraintHeight);
}

// A restored size is shown with every panel in its place, centred on the screen for that
// size, and a size larger than the screen shrinks to fit it (the offscreen screen is small).
TEST_F(Catalogue, ARestoredSizeShowsEveryPanelCentredAndInsideTheScreen) {
    for (const char* size : {"700x520", "999999x999999"}) {
        SetUp();
        const std::string text = size;
        // Splits the text at the letter, so "700x520" gives a width of 700 and a height of 520.
        const auto x = text.find('x');
        store("Global", "SaveSize", "0");
        store("Interfeis", "Width", text.substr(0, x));
        store("Interfeis", "Height", text.substr(x + 1));
        Session s;
        const QRect screen = s->screen()->availableGeometry();
        // Checked before show(), so the shrinking must already have happened during construction
        // and not as a result of the window being displayed.
        EXPECT_LE(s->width(), screen.width()) << size << " before the window is shown";
        EXPECT_LE(s->height(), screen.height()) << size;
        s->show();
        // Frame and panel geometry is only final once the window is exposed and pending layout
        // events have run, so measuring earlier could give stale positions.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.form.get()));
        QApplication::processEvents();

        const QRect frame = s->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << size << ": " << frame.x() << "," << frame.y() << " "
                                            << frame.width() << "x" << frame.height();
        // QRect::center() rounds to whole pixels, so rectangles with odd and even sizes can be
        // centred and still differ by one.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << size;
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << size;
        // Only this size fits the screen and must come back exactly. The other one has been cut
        // down to whatever the screen allows.
        if (text == "700x520") {
            EXPECT_EQ(s->Width(), 700);
            EXPECT_EQ(s->Height(), 520);
        }
        const Ui::TForm1& ui = s->Widgets();
        const int client = s->ClientHeight();
        // QRect::bottom() is y + height - 1, so adding 1 gives the first row below the widget.
        // Equality means that the panels touch without a gap or an overlap; right() works the same
        // way.
        EXPECT_EQ(ui.StatusBar1->geometry().bottom() + 1, client) << size;
        EXPECT_EQ(ui.Panel1_Button->geometry().bottom() + 1, ui.StatusBar1->y()) << size;
        EXPECT_EQ(ui.Panel2_Metranom->geometry().bottom() + 1, ui.StatusBar1->y()) << size;
        EXPECT_EQ(ui.Panel2_Metranom->geometry().right() + 1, s->ClientWidth()) << size;
        EXPECT_EQ(s->View().Geo().AreaHeight, ui.Panel1_Button->y()) << size;
        // The text area stops 16 pixels short of the right-hand panel, while its height reaches
        // right down to the button panel.
        EXPECT_EQ(s->View().Geo().AreaWidth, ui.Panel2_Metranom->x() - 16) << size;
    }
}

// Runs the fixture once per store place, with the place's name as the parameter, so the INI file
// and the registry must pass the same checks.
class CatalogueRoundTrip : public Catalogue, public ::testing::WithParamInterface<const char*> {};

TEST_P(CatalogueRoundTrip, EverySettingComesBackAtTheNextStart) {
    // The INI place is found by the store's own decision; the registry is chosen directly.
    const std::string place = GetParam();
    if (place == "registr") storePlace().SetMode(StoreModeNamed(place));
    // 2000 words make 12166 bytes, so position 1234 and word 200 lie well inside the text. The
    // Cyrillic file name also has to survive being stored and read back.
    const std::string doc = document("роман.txt", 2000);
    TFont font;
    font.Name = "DejaVu Serif";
    font.SetSize(20);
    font.Color = clWhite;
    font.Style = fsBold | fsItalic;
    {
        Session s;
        s->FilesDropped({QFile::decodeName(doc.c_str())});
        s->KOD_Click(s->Widgets().KOD_Dos866);
        s->Document().SetPozic(1234);
        s->Document().SetWWord(200);
        // Where the first-run test fixes a default, this run picks something else, so a setting
        // that was not saved shows up below as its default. The sound and the three panel items
        // start switched on, and one click turns each off.
        s->Face().V_ZvukClick();
        testsupport::Trigger(*s, "V_R_Rait");
        s->View().SetWordsT(7);
        s->View().SetLinesT(5);
        s->View().SetSimvolT(40);
        s->R_S_SkrolingClick();
        s->View().SetFonColor(clNavy);
        s->V_ButonClick();
        s->V_MetranomClick();
        s->V_StatusClick();
        s->SetSpid(750);
        s->Session().SetSpidAccount(1);
        // The values are in the order Top, Bottom, Left, Rait, Interval. All five differ, so two
        // swapped keys would be noticed.
        s->View().SetMargins({20, 21, 22, 23, 4});
        s->View().SetReadingFont(font);
        // Must be false for the width and height set next to be restored at the following start.
        s->Live().Set(&StoredSettings::SaveSize, false);
        s->SetWidth(800);
        s->SetHeight(600);
        s->Live().Set(&StoredSettings::FileString, 6);
    }
    EXPECT_EQ(StoreModeName(storePlace().Mode()), place);
    // Drops the decision, so the second start has to find the INI file again as a new process
    // would. The registry mode has to be named again because it is not left to the decision here.
    storePlace().Forget();
    if (place == "registr") storePlace().SetMode(StoreModeNamed(place));
    Session s;
    EXPECT_TRUE(s->Widgets().N5->isEnabled());
    EXPECT_EQ(s->Document().Path(), doc);
    EXPECT_EQ(s->Document().Pozic(), 1234);
    EXPECT_EQ(s->Document().WWord(), 200);
    EXPECT_EQ(s->Document().Reader().GetEncoding(), 866);
    EXPECT_TRUE(s->Widgets().KOD_Dos866->isChecked());
    EXPECT_FALSE(s->Face().Saund());
    EXPECT_EQ(s->Widgets().V_Zvuk->text(), utf("Включить звук"));
    EXPECT_EQ(s->View().Ravnen_Status(), 3);
    EXPECT_TRUE(s->Widgets().V_R_Rait->isChecked());
    EXPECT_EQ(s->View().WordsT(), 7);
    EXPECT_EQ(s->View().LinesT(), 5);
    EXPECT_EQ(s->View().SimvolT(), 40);
    EXPECT_EQ(s->View().Regim_skrol(), 1);
    EXPECT_EQ(s->View().FonColor(), clNavy);
    EXPECT_FALSE(s->Widgets().V_Buton->isChecked());
    EXPECT_FALSE(s->Widgets().V_Metranom->isChecked());
    EXPECT_FALSE(s->Widgets().V_Status->isChecked());
    EXPECT_EQ(s->Spid(), 750u);
    EXPECT_EQ(s->Session().SpidAccount(), 1);
    EXPECT_EQ(s->View().Margins().Top, 20);
    EXPECT_EQ(s->View().Margins().Bottom, 21);
    EXPECT_EQ(s->View().Margins().Left, 22);
    EXPECT_EQ(s->View().Margins().Rait, 23);
    EXPECT_EQ(s->View().Margins().Interval, 4);
    EXPECT_EQ(s->View().ReadingFont().Name, "DejaVu Serif");
    EXPECT_EQ(s->View().ReadingFont().Size(), 20);
    EXPECT_EQ(s->View().ReadingFont().Color, clWhite);
    EXPECT_EQ(s->View().ReadingFont().Style, unsigned(fsBold | fsItalic));
    EXPECT_FALSE(s->Live().Get(&StoredSettings::SaveSize));
    EXPECT_EQ(s->Width(), 800);
    EXPECT_EQ(s->Height(), 600);
    EXPECT_EQ(s->Live().Get(&StoredSettings::FileString), 6);
    // The reading time follows the real clock in this test, so only its sign can be checked.
    EXPECT_GE(s->Session().TimePrevedSeans(), 0);
}

// The strings serve both as input to StoreModeNamed and as the expected result of StoreModeName,
// so they must stay exact mode names.
INSTANTIATE_TEST_SUITE_P(Places, CatalogueRoundTrip, ::testing::Values("current", "registr"),
                         testsupport::ByName());

TEST_F(Catalogue, AModeGivenWithoutADecisionStillWritesInTheWorkingDirectory) {
    storePlace().SetCurrentDir("");
    // Sets the mode directly, so no decision has recorded a directory. The value must still land
    // in the INI file that stored() reads, and the inner scope ends the writer before that read.
    storePlace().SetMode(StoreMode::current);
    {
        TRegOrIni store;
        store.WriteInteger("Interfeis", "WordsT", 3);
    }
    EXPECT_EQ(stored("Interfeis", "WordsT"), "3");
}

// Starting rewrites the store at most once after the decision, and the exit save with the
// dialog's and the start-info window's keys is one commit: a second instance sees all of it or
// nothing, never one document's path with another's position.
TEST_F(Catalogue, LoadingIsOneRewriteAndTheExitSaveOneAtomicCommit) {
    const std::string doc = document("doc.txt");
    store("Files", "PreviousFile", doc);
    store("Files", "PreviousFilePozic", "24");
    for (int n = 1; n <= 9; ++n) // a long list left by an earlier run that kept nine
        store("Files", "PreviousFile" + std::to_string(n), dir + "old" + std::to_string(n));
    // Taken after the store() calls above and compared as a difference, so the test's own
    // preparation does not count against the start.
    const auto beforeStart = store::replacedFiles();
    // Held by pointer so that the exit can be triggered inside the batch below, and not at the end
    // of the test.
    auto s = std::make_unique<Session>();
    EXPECT_LE(store::replacedFiles() - beforeStart, 1u) << "the start's loading";
    EXPECT_EQ((*s)->Document().Pozic(), 24);

    (*s)->Document().SetPozic(60);
    // Another instance saves its own exit state while this one runs.
    store::IniFile(dir + "Vornalet.ini").WriteString("Files", "PreviousFilePozic", "999");
    // Read after the other instance's write, which would otherwise be counted as part of the exit.
    const auto beforeExit = store::replacedFiles();
    {
        // The batch has to open before the window goes and close after it, so that all the exit's
        // writes fall inside it and replace the file once.
        store::StoreBatch exitSave;
        s.reset();
    }
    EXPECT_EQ(store::replacedFiles() - beforeExit, 1u);
    EXPECT_EQ(stored("Files", "PreviousFile"), doc);
    // This run's own 60 replaces the 999 written meanwhile, so path and position come from the
    // same instance.
    EXPECT_EQ(stored("Files", "PreviousFilePozic"), "60");
    // No FileString is stored, so the default length of 4 applies and the fifth entry is the first
    // that must be removed.
    EXPECT_EQ(stored("Files", "PreviousFile5"), "<none>") << "the list keeps four";
}
