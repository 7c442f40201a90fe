#pragma once

#include "display/TextAreaGeometry.h"
#include "platform/TTimer.h"
#include "ui_TForm1.h"

#include <QImage>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>

class QActionGroup;

// The main window. It owns the reading state; each subsystem keeps its own handlers and
// logic in its folder (the members are declared here, grouped by subsystem, and defined in
// that folder's Form1*.cpp file).
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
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

    Ui::TForm1 ui;

    TTimer* Timer1_metranom;
    TTimer* Timer3_vspiska;
    TTimer* Timer4_Metranom_Ris;
    TTimer* Timer5_Corect_Ris_Metranom;
    TTimer* Timer_StartProgramLongir;
    // Image 0 is shown on the start button while reading runs, image 1 while it is stopped.
    std::array<QImage, 2> ImageList4_Button;
    QActionGroup* EncodingGroup = nullptr;

    // Start-up and window.
    int MinWidth = 0, MinHeight = 0;
    int LastWidth = 0, LastHeight = 0;

    // Reading state.
    bool Running = false;
    std::int64_t Pozic = 0, WWord = 0, TextLength = 0;
    int WordsT = 1000, LinesT = 1000, SimvolT = 1000;
    int Regim_skrol = 0;
    int Ravnen_Status = 0;
    int PoleTop = 14, PoleBottom = 14, PoleLeft = 14, PoleRait = 14, PoleInterval = 0;
    TextAreaGeometry Geo;
    bool Saund = true;
    int SpidAccount = 0;
    std::int64_t StartClock = 0;
    int TimePrevedSeans = 0;
    std::uint32_t WordsPerMin = 0, LettersPerMin = 0;

    // Storage flags.
    bool SaveStat = true, SaveSize = true, OpenStartFile = true, SaveReestr = false, SaveINI = true;
    int FileString = 9;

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

    // Text area geometry and drawing (display/).
    void InitTextArea();
    void RecalcGeometry(int words, int lines, int chars);

    // Reading session (display/).
    void N5Click();
    void CreateIndicator();

    // Metronome (metronome/).
    void CreateMetranomFrames();
    void DrawMetranomFrames(int interval);

    // Settings catalogue (store/).
    void LoadSettings();
    void SaveSettings();

    // Documents (source/): a local file dropped on the window.
    void FilesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectMenu();
    void makeTimers();
    void applyDesignedLook();
};

extern TForm1* Form1;
