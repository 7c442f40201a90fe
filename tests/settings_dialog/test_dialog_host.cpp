// The dialog against a host of its own (no main window), and the main window's side of the
// host: what ApplySettings changes and what the exit save takes from the dialog.
#include "platform/TImage.h"
#include "settings_dialog/SettingsHost.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "store/LiveSettings.h"
#include "store/SettingsTable.h"
#include "tests/settings_dialog/DialogFixture.h"

#include <QApplication>
#include <vector>

namespace {

// The settings of a window kept in memory, with every call the dialog makes counted.
class FakeHost : public SettingsHost {
public:
    // Starts from the program's default settings, so the dialog opens at 500 ms per beat with
    // margins of 14. The storage flags are set by hand to saving on and INI in use.
    FakeHost() {
        const StoredSettings& d = settingstable::DefaultSettings();
        state.Spid = d.Spid;
        state.WordsT = d.WordsT;
        state.LinesT = d.LinesT;
        state.SimvolT = d.SimvolT;
        state.Font = settingstable::FontOf(d);
        state.Color = d.FonColor;
        state.Margins = settingstable::MarginsOf(d);
        state.SaveStat = state.SaveSize = state.OpenStartFile = true;
        state.INI = true;
        state.FileString = d.FileString;
        // A fixed 480 by 360 area makes the margin limits predictable, without any real window or
        // font involved.
        area.AreaWidth = area.AreaRight = 480;
        area.AreaHeight = area.AreaBottom = 360;
        area.LinesFit = 12;
        target.resize(65, 65);
    }
    SettingsSnapshot Settings() const override { return state; }
    // Replaces the state with what was applied, so the next call to Settings() gives the dialog
    // its own change back, as a real window would.
    void ApplySettings(const SettingsSnapshot& s) override {
        applied.push_back(s);
        state = s;
    }
    void RestartMetronomeRedraw() override { ++redrawRestarts; }
    bool ReadingRuns() const override { return running; }
    const TextAreaGeometry& TextArea() const override { return area; }
    TImage& TargetImage() override { return target; }
    void StoredSettingsCleared() override { ++cleared; }
    void OfferToClearHistory() override {}

    SettingsSnapshot state;
    std::vector<SettingsSnapshot> applied;
    int redrawRestarts = 0;
    int cleared = 0;
    bool running = false;
    TextAreaGeometry area;
    TImage target;
};

class HostTest : public DialogTest {
protected:
    void SetUp() override { DialogTest::SetUp(); }
    // The dialog refers to its own settings and to the host, and the settings refer to the host,
    // so they are destroyed in that order before the fixture is taken down.
    void TearDown() override {
        own.reset();
        ownSettings.reset();
        DialogTest::TearDown();
    }
    // The dialog reads the host while it opens, so a test has to prepare the host's state before
    // this call.
    void openOwn() {
        ownSettings = std::make_unique<DialogOwnSettings>(host);
        own = std::make_unique<TForm2_Nastroy>(host, *ownSettings);
        own->show();
        QApplication::processEvents();
    }
    FakeHost host;
    std::unique_ptr<DialogOwnSettings> ownSettings;
    std::unique_ptr<TForm2_Nastroy> own;
};

TEST_F(HostTest, TheDialogEditsItsHostsSnapshotAndCancelAppliesTheOneShown) {
    openOwn();
    // Copied after opening, so it holds exactly what the dialog was shown with, and later changes
    // to host.state do not touch it.
    const SettingsSnapshot shown = host.state;
    EXPECT_EQ(own->Parametr.Spid, 500);
    EXPECT_EQ(own->ui.TrackBar1_Grubo->value(), 120);

    // Opening the dialog may ask for redraws too, so only the difference from here on is compared.
    const int restarts = host.redrawRestarts;
    own->ui.TrackBar1_Grubo->setValue(60);
    // 60000 / 60 = 1000 ms per beat.
    EXPECT_EQ(host.state.Spid, 1000);
    EXPECT_EQ(host.redrawRestarts, restarts + 1);
    own->ui.UpDownLeftPole->Click(true);
    EXPECT_EQ(host.state.Margins.Left, 15);
    own->ui.CheckBox_uscor->setChecked(true);
    EXPECT_TRUE(host.state.acceleration) << "the dialog reports its own settings";

    // Calls the Cancel handler directly. Everything that was passed on live, the acceleration
    // switch included, must go back to the copy taken at the start.
    own->BitBtn2Click();
    EXPECT_EQ(host.state.Spid, shown.Spid);
    EXPECT_EQ(host.state.Margins.Left, shown.Margins.Left);
    EXPECT_FALSE(host.state.acceleration);
    EXPECT_EQ(host.state.Font, shown.Font);
}

TEST_F(HostTest, LiveHooksReachTheHost) {
    host.running = true;
    openOwn();
    own->ui.CheckBox_uscor->setChecked(true);
    EXPECT_TRUE(host.state.acceleration) << "the switch reaches the host";

    // The clear handler is called with the saving page showing. The host has to hear of it once,
    // because it holds live settings that the dialog cannot see.
    own->ui.PageControl1_All_Nastroy->setCurrentWidget(own->ui.TabSheet4_Save);
    own->Button_DeleteInfClick();
    EXPECT_EQ(host.cleared, 1);

    // The margins page takes its limits from the host's text area.
    EXPECT_EQ(own->ui.UpDownLeftPole->Max(), 480 / 2);
    // The limit is half the side of the area: 240 for the left margin and 180 for the top one.
    EXPECT_EQ(own->ui.UpDownTopPole->Max(), 360 / 2);
}

class WindowHostTest : public DialogTest {};

TEST_F(WindowHostTest, ApplyingTheCurrentSettingsChangesNothing) {
    openForms();
    TTimer& redraw = form->Face().Timer5_Corect_Ris_Metranom();
    // Switched off so that being enabled later can only come from ApplySettings.
    redraw.SetEnabled(false);
    const TextAreaGeometry geometry = form->View().Geo();
    // Settings() followed by ApplySettings() must have no effect, since the dialog passes whole
    // snapshots even when a single value has changed.
    form->ApplySettings(form->Settings());
    EXPECT_FALSE(redraw.Enabled()) << "an unchanged tempo does not redraw the metronome";
    EXPECT_EQ(form->View().Geo().LinePitch, geometry.LinePitch);
    EXPECT_EQ(form->View().Geo().LinesFit, geometry.LinesFit);

    SettingsSnapshot s = form->Settings();
    s.Spid = 600;
    // A top margin of 100 instead of 14 takes height from the text, so fewer lines fit. This shows
    // that the new margins led to a new layout.
    s.Margins.Top = 100;
    s.SaveINI = false;
    form->ApplySettings(s);
    EXPECT_TRUE(redraw.Enabled());
    EXPECT_EQ(form->Spid(), 600u);
    EXPECT_EQ(form->View().Margins().Top, 100);
    EXPECT_LT(form->View().Geo().LinesFit, geometry.LinesFit) << "the text area is laid out again";
    EXPECT_FALSE(form->Live().Get(&StoredSettings::SaveINI));
    EXPECT_EQ(form->Settings().Spid, 600);
}

// The exit save writes the acceleration switch and interval the dialog reported, and neither
// without one.
TEST_F(WindowHostTest, TheExitSaveTakesTheAccelerationTheDialogReported) {
    // A main window is created and destroyed without any dialog, so its exit save has no
    // acceleration values to write.
    form = std::make_unique<TForm1>();
    form.reset();
    EXPECT_EQ(iniText().find("acceleration="), std::string::npos);
    // The equals sign in the search text matters, because "acceleration" alone would also match
    // the longer key names.
    EXPECT_EQ(iniText().find("accelerationInterval="), std::string::npos);

    openForms();
    show();
    dialog->ui.CheckBox_uscor->setChecked(true);
    // Sets the position directly and then calls the click handler by hand, because the interval is
    // taken in that handler.
    dialog->ui.UpDown_uscoren->SetPosition(7);
    dialog->UpDown_uscorenClick();
    closeForms();
    EXPECT_NE(iniText().find("acceleration=1"), std::string::npos);
    EXPECT_NE(iniText().find("accelerationInterval=7"), std::string::npos);
}

} // namespace
