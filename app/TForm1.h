#pragma once

#include "display/ReadingSession.h"
#include "display/TextView.h"
#include "metronome/MetronomeFace.h"
#include "platform/TTimer.h"
#include "settings_dialog/SettingsHost.h"
#include "source/DocumentCommands.h"
#include "source/ReadingDocument.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Acceleration;
class HelpWindows;
class LiveSettings;
class SettingsDialogOnDemand;

namespace comprehension {
class RunCheck;
}

namespace history {
class ProgressWindow;
class RunLog;
} // namespace history

namespace Ui {
class TForm1;
}

// The main window: a thin shell over one object per subsystem (the text view, the reading
// session, the metronome face, the document commands), which own the reading state. The
// window lays out its panels, wires the objects to each other once at construction and keeps
// the handler names its menus, keys and tests use as forwards (docs/architecture.md).
class TForm1 : public QMainWindow, public SettingsHost {
    Q_OBJECT
public:
    // Runs are recorded in runLog, which outlives the window: the program's exit writes the
    // run that ended with it once the settings are stored (app/main.cpp).
    explicit TForm1(history::RunLog& runLog, QWidget* owner = nullptr);
    // With a history of the window's own at the default place, written when the window goes.
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Windows outer-size arithmetic: the form's width and height are its client size plus
    // a fixed non-client allowance, so every designed number holds.
    static constexpr int kNonClientWidth = 8;
    static constexpr int kNonClientHeight = 46;
    int Width() const { return ClientWidth() + kNonClientWidth; }
    int Height() const { return ClientHeight() + kNonClientHeight; }
    int ClientWidth() const;
    int ClientHeight() const;
    void SetWidth(int width) { SetClientWidth(width - kNonClientWidth); }
    void SetHeight(int height) { SetClientHeight(height - kNonClientHeight); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // Client size below which the window cannot be dragged (the designed constraint).
    static constexpr int kConstraintWidth = 395;
    static constexpr int kConstraintHeight = 296;

    // The designed widgets; callers include "app/TForm1Widgets.h" to use them.
    Ui::TForm1& Widgets() const { return *ui; }

    // The outer size below which a resize snaps back (the window's own minimum, a little
    // narrower than the constraint).
    static constexpr int kMinWidth = 392;
    static constexpr int kMinHeight = 296;

    // The start button's picture for the reading state: the stop glyph while reading runs,
    // the start glyph while it is stopped.
    void ShowStartButton(bool running);

    // The live settings (store/LiveSettings.h): every stored value while the program runs.
    LiveSettings& Live() { return *live_; }
    const LiveSettings& Live() const { return *live_; }

    // Runs a handler of this window when a menu item is chosen.
    void OnTriggered(QAction* action, void (TForm1::*handler)());

    void FormCreate();
    void FormResize();
    void FixStatusBarPlace();
    void N4Click();
    void V_ButonClick();
    void V_MetranomClick();
    void V_StatusClick();
    void R_AllClick();
    void R_SpeedClick();
    void R_TextClick();

    // The history of runs (app/Form1Progress.cpp): the progress window, and the document a
    // run reads (empty for clipboard text).
    history::RunLog& RunLog() { return runLog_; }
    void R_ProgressClick();
    // The progress window last opened, while it is open.
    history::ProgressWindow* ProgressWin() const;
    std::string HistoryDocument() const;

    // Keys of the window (app/Form1Keys.cpp).
    void ConnectKeys();
    void TempoFaster();
    void TempoMuchFaster();
    void TempoSlower();
    void TempoMuchSlower();
    void StepTempo(int beats);
    // The tempo after a comprehension check with coefficient k: 5 % faster, 10 % slower or
    // as it is, within the keys' range; the tempo before and after, in beats per minute.
    std::pair<int, int> PaceByComprehension(double k);
    void GoToDocumentStart();
    void ScreenForward();
    void ScreenBack();
    void ToggleFullScreen();
    void LeaveFullScreen();

    // Help menu and the start-info window (app/Form1Help.cpp). The start-info window and
    // the About box are built when first opened (app/HelpWindows.h), by the windows the
    // program entry hands in; without them the Help menu and the start-up tick show nothing.
    void UseHelpWindows(HelpWindows* help) { help_ = help; }
    // The one-shot tick a second after start that opens the start-info window.
    TTimer& Timer_StartProgramLongir() { return *startInfoTimer_; }
    void Timer_StartProgramLongirTimer();
    void HelpStartformClick();
    void N9Click();

    // The text area (display/TextView.h): its menus are connected to it directly; the mode's
    // handlers stay for the settings load, which sets the stored mode through them.
    TextView& View() { return *view_; }
    const TextView& View() const { return *view_; }
    void RecalcGeometry(int words, int lines, int chars);
    void R_S_EcranClick();
    void R_S_SkrolingClick();

    // The document being read (source/ReadingDocument.h): its reader, path, length and
    // place, and whether one is loaded. Owned here, handed to the view, the session and the
    // document commands.
    ReadingDocument& Document() { return *document_; }
    const ReadingDocument& Document() const { return *document_; }

    // The reading session (display/ReadingSession.h): start and stop, the beat loop, the
    // indicator, the statistics and paging; its handlers forward to it.
    ReadingSession& Session() { return *session_; }
    const ReadingSession& Session() const { return *session_; }
    void N5Click();
    // Tells automatic acceleration that reading started or stopped.
    void AccelerationRunningHook(bool running);
    // Automatic acceleration (display/Acceleration.h), made before the settings are loaded.
    Acceleration& AutoAcceleration() { return *acceleration_; }

    // Metronome (metronome/): the face owns the pictures, the swing, the weight drag and the
    // click; the tempo is the beat timer's period.
    MetronomeFace& Face() { return *face_; }
    const MetronomeFace& Face() const { return *face_; }
    std::uint32_t Spid() const { return face_->Spid(); }
    void SetSpid(std::uint32_t spid) { face_->SetSpid(spid); }

    // Settings catalogue (store/): the load at start and the save at exit (app/Form1Settings.cpp).
    void LoadSettings();
    void SaveSettings();

    // The settings dialog's view of the window (app/Form1SettingsDialog.cpp).
    SettingsSnapshot Settings() const override;
    void ApplySettings(const SettingsSnapshot& settings) override;
    void RestartMetronomeRedraw() override;
    bool ReadingRuns() const override;
    const TextAreaGeometry& TextArea() const override;
    TImage& TargetImage() override;
    void StoredSettingsCleared() override;
    void OfferToClearHistory() override;
    // The settings dialog, built when first opened, and its own settings; none without it.
    SettingsDialogOnDemand* SettingsDialog = nullptr;

    // The comprehension check after a run, its mode menu items and switches
    // (comprehension/RunCheck.h).
    comprehension::RunCheck& Check() { return *check_; }

    // Documents (source/): opening, saving, dropping, the clipboard, the encoding menu and
    // the recent documents.
    DocumentCommands& Documents() { return *documents_; }
    const DocumentCommands& Documents() const { return *documents_; }
    void N2Click() { documents_->N2Click(); }
    void ReadBuferClick() { documents_->ReadBuferClick(); }
    void SaveBuferClick() { documents_->SaveBuferClick(); }
    void KOD_Click(QAction* item) { documents_->KOD_Click(item); }
    void FilesDropped(const QStringList& paths) { documents_->FilesDropped(paths); }
    void ShowFileSize(int kod) { documents_->ShowFileSize(kod); }
    void UpdateRecentFiles(bool opened) { documents_->UpdateRecentFiles(opened); }
    bool ClipboardIsDocument() const { return documents_->ClipboardIsDocument(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1(std::unique_ptr<history::RunLog> ownRunLog, history::RunLog* runLog, QWidget* owner);
    // Declared first: the window's own history goes last, after everything that records runs.
    std::unique_ptr<history::RunLog> ownRunLog_;
    history::RunLog& runLog_;
    std::unique_ptr<Ui::TForm1> ui;
    // Made first and gone last: the objects follow it.
    std::unique_ptr<LiveSettings> live_;
    std::unique_ptr<Acceleration> acceleration_;
    void makeAcceleration();
    ReadingDocument* document_; // a child of the window
    std::unique_ptr<TextView> view_;
    std::unique_ptr<ReadingHost> sessionHost_;
    std::unique_ptr<ReadingSession> session_;
    void makeView();
    void makeSession();
    // The panels beside and below the text area moved by (dw, dh).
    void growTextArea(int dw, int dh);
    void connectMenu();
    void makeTimers();
    void applyDesignedLook();

    void makeParts();
    DocumentCommandsContext documentCommandsContext();

    TTimer* startInfoTimer_ = nullptr;
    // Image 0 is shown on the start button while reading runs, image 1 while it is stopped.
    std::array<QImage, 2> startButtonImages_;
    // The outer size the resize handling last laid the window out for.
    int lastWidth_ = 0, lastHeight_ = 0;
    // Whether the window was maximized when it went full screen, to return to that.
    bool wasMaximized_ = false;
    QPointer<history::ProgressWindow> progressWin_;
    HelpWindows* help_ = nullptr;

    std::unique_ptr<MetronomeHost> faceHost_;
    std::unique_ptr<MetronomeFace> face_;
    std::unique_ptr<DocumentCommands> documents_;
    comprehension::RunCheck* check_ = nullptr; // a child of the window
};
