// The files a session leaves behind, compared byte for byte with recorded ones: whatever
// shape the code that loads and saves the settings takes, the same actions must store the
// same bytes. VORNALET_RECORD_STORED=1 rewrites the recorded files (for a deliberate change
// of what is stored, never to make a failure pass).
#include "settings_dialog/SettingsDialogOnDemand.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "source/FileDialogs.h"
#include "store/Registry.h"
#include "tests/settings_dialog/DialogFixture.h"
#include "tests/support/Actions.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>

namespace {

const std::string kRecorded = VORNALET_RECORDED_DIR;

class StoredFiles : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        filedialogs::setChooser([this](TFileDialog::Kind, const std::string&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
    }
    void TearDown() override {
        DialogTest::TearDown();
        filedialogs::setChooser(nullptr);
    }

    std::string document(const std::string& name) {
        std::string text;
        const std::string word = w1251("слово");
        for (int i = 0; i < 600; ++i)
            text += word + (i % 12 == 11 ? "\r\n" : " ");
        spit(cur + name, text);
        return cur + name;
    }

    // The file with the test's own directory replaced by a fixed mark.
    std::string portable(std::string text) {
        for (const std::string& dir :
             {cur.substr(0, cur.size() - 1), base.substr(0, base.size() - 1)}) {
            for (std::size_t at; (at = text.find(dir)) != std::string::npos;)
                text.replace(at, dir.size(), "@DIR@");
        }
        return text;
    }

    void compare(const std::string& name, const std::string& stored) {
        const std::string path = kRecorded + name;
        if (std::getenv("VORNALET_RECORD_STORED")) {
            spit(path, stored);
            return;
        }
        EXPECT_EQ(stored, slurp(path)) << "differs from " << path;
    }

    void readBeats(int beats) {
        form->N5Click();
        for (int i = 0; i < beats; ++i) {
            clock->now += 400;
            form->Session().Beat();
        }
        form->N5Click();
    }

    std::deque<std::string> answers;
};

TEST_F(StoredFiles, ASessionStoresTheSameBytesInTheIniFileAndTheRegistry) {
    // First run: a document, some reading, settings changed in the dialog and the menus.
    openForms();
    answers.push_back(document("first.txt"));
    form->N2Click();
    readBeats(9);
    show();
    dialog->ui.TrackBar1_Grubo->setValue(60);
    dialog->ui.UpDownLeftPole->Click(true);
    dialog->ui.CheckBox_uscor->setChecked(true);
    fonts.push_back([&] {
        TFont font = form->View().ReadingFont();
        font.Name = "DejaVu Sans";
        font.SetSize(14);
        font.Style = fsBold;
        return font;
    }());
    dialog->ui.BitBtn_Font->click();
    dialog->ui.BitBtn1->click();
    testsupport::Trigger(*form, "V_R_Centr");
    form->V_MetranomClick();
    form->Face().V_ZvukClick();
    clock->now += 61000;
    closeForms();
    compare("session.ini", portable(iniText()));

    // Second run: another document, then the settings move to the registry.
    openForms();
    answers.push_back(document("second.txt"));
    form->N2Click();
    readBeats(4);
    show();
    showPage(dialog->ui.TabSheet4_Save);
    dialog->ui.RadioButtonReestr->click();
    dialog->ui.BitBtn1->click();
    form->R_S_SkrolingClick();
    clock->now += 5000;
    closeForms();
    compare("session.reg", portable(slurp(regFile)));
}

// The settings dialog is built when first opened. A run that never opens it stores what a
// run that opens and closes it stores: its own settings come from the store, and the
// acceleration countdown runs while reading without it.
TEST_F(StoredFiles, ADialogNeverOpenedStoresWhatAnOpenedOneStores) {
    const std::string before = "[Regim]\nacceleration=1\naccelerationInterval=5\n"
                               "accelerationRest=77\n[Interfeis]\nMishenObod=255\n"
                               "MishenCentr=65280\n";
    std::string stored[2];
    for (const bool opened : {false, true}) {
        spit(cur + "Vornalet.ini", before);
        form = std::make_unique<TForm1>();
        onDemand = std::make_unique<SettingsDialogOnDemand>(*form);
        form->SettingsDialog = onDemand.get();
        answers.push_back(document("doc.txt"));
        form->N2Click();
        if (opened) {
            form->R_AllClick();
            ASSERT_TRUE(onDemand->Built());
            EXPECT_TRUE(onDemand->Dialog().ui.CheckBox_uscor->isChecked());
        }
        readBeats(10);
        EXPECT_EQ(onDemand->Built(), opened);
        closeForms();
        stored[opened] = iniText();
    }
    EXPECT_EQ(stored[false], stored[true]);
    EXPECT_NE(stored[false].find("accelerationRest=73\n"), std::string::npos) << stored[false];
    EXPECT_NE(stored[false].find("MishenObod=255\nMishenCentr=65280\n"), std::string::npos);
}

} // namespace
