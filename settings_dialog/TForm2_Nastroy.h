#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
#include "settings_dialog/DialogOwnSettings.h"
#include "settings_dialog/SettingsHost.h"
#include "settings_dialog/Snapshot.h"
#include "ui_TForm2_Nastroy.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QButtonGroup;

// The settings dialog: five pages (speed, text amount, margins and font, target, saving)
// and the buttons OK, Apply, Defaults and Cancel. Every change on a page takes effect on
// the main window at once; the buttons only decide whether the changes stay. It is built
// when first opened and shown modally from the main window's menus; the target's look
// lives in a DialogOwnSettings from start to exit. The acceleration switch and interval are
// settings like the others: the countdown belongs to the reading side (display/Acceleration). It
// works on the window through its host: the settings as a snapshot and a few live hooks.
class TForm2_Nastroy : public QDialog {
    Q_OBJECT
public:
    using parametr = SettingsSnapshot;

    TForm2_Nastroy(SettingsHost& host, DialogOwnSettings& own, QWidget* owner = nullptr);
    ~TForm2_Nastroy() override;

    Ui::TForm2_Nastroy ui;

    // The colour, font and picture-file dialogs; tests replace them. Each returns nothing
    // when the user cancels.
    struct Pickers {
        std::function<std::optional<TColor>(QWidget* parent, TColor initial)> Colour;
        std::function<std::optional<TFont>(QWidget* parent, const TFont& initial)> Font;
        std::function<std::optional<std::string>(QWidget* parent, const std::string& initial)>
            PictureFile;
    };
    static Pickers& pickers();
    // How the dialog is shown modally; tests replace it so that nothing blocks. Returns the
    // modal result.
    static std::function<int(TForm2_Nastroy&)>& showModalHook();
    int ShowModal();
    // Shows the dialog modally with one page on offer; the others come back afterwards.
    int ShowModalWithOnly(QWidget* page);

    // The dialog's own settings, which outlive it.
    DialogOwnSettings& Own;

    // The speed page.
    int CoarseClamped = 6;
    bool FineChangeIgnored = false;
    void RefreshSpeedPage();
    void ShowTempoDigits();
    void TrackBar1_GruboChange();
    void TrackBar2_tothnoChange();
    void CheckBox_uscorClick();
    void UpDown_uscorenClick();
    void RadioGroup1_otobrajClick(int index);

    // The text-amount page.
    void RefreshTextPage();
    void ComboBox_LinesExit();
    void ComboBox_wordExit();
    void ComboBox_simvolExit();
    void Button_MaxTextClick();

    // The margins, colour and font page.
    void RefreshMarginsPage();
    void DrawMarginsPreview();
    void UpDownTopPoleClick();
    void UpDownButtonPoleClick();
    void UpDownLeftPoleClick();
    void UpDownReitPoleClick();
    void UpDown_IntervalClick();
    void BitBtn_FonClick();
    void BitBtn_FontClick();
    void BitBtn_MiisenClick();

    // The target page. MishenTemplate is the built-in picture, never recoloured.
    TColor& MishenObod;
    TColor& MishenCentr;
    std::string& FileMishen;
    TBitmap& MishenTemplate;
    void RefreshTargetPage();
    void RecolourTarget();
    void Button_ColorMishenClick(QPushButton* sender);
    void Button_FileOfMisenClick();

    // The snapshot and the buttons.
    parametr Parametr;
    void TakeSnapshot();
    // The state the snapshot copies, as it is now (the storage choice as the radio buttons
    // show it).
    parametr CurrentState() const;
    SettingsPage ShowingPage() const;
    void BitBtn2Click(); // Cancel
    void BitBtn3Click(); // Apply
    void BitBtn4Click(); // Defaults

    // The saving page.
    void RefreshSavingPage();
    void CheckBox_SaveYesClick();
    void UpDown_FileMenuClick();
    void CheckBox_SaveParamEcranClick();
    void CheckBox_OpenClick();
    void Button_DeleteInfClick();
    void RadioButtonINIClick();
    void RadioButtonReestrClick();

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box keeps the changes, like OK.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Applies the current state changed by edit.
    void change(const std::function<void(SettingsSnapshot&)>& edit);
    // Hands the dialog's own settings (acceleration, target look) to the window.
    void reportOwnSettings();
    void takeAmount(QComboBox* box, int SettingsSnapshot::*field, const std::string& autoText);
    void setMargin(int TextMargins::*margin, int position);
    void drawMarginsPreview(const SettingsSnapshot& margins);
    void connectControls();
    void setUpLook();
    void setUpEnabled(bool on);
    void fillShape(QWidget* shape, TColor colour);

    SettingsHost& host_;
    QButtonGroup* RadioGroup1_Items = nullptr;
    // The hint on switching saving off is shown from the second run of the saving switch's
    // handler on (the first is the page's refresh). The dialog lives from its first opening
    // to the exit, so this is once per run.
    bool saveHintShown_ = false;
};
