#include "app/TForm1.h"
#include "ui_TForm1.h"

#include "display/Acceleration.h"

#include "app/ButtonGlyphs.h"
#include "app/FormMetronomeHost.h"
#include "app/FormReadingHost.h"
#include "comprehension/RunCheck.h"
#include "history/RunLog.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Anchors.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/ScreenFit.h"
#include "platform/TColor.h"
#include "platform/Utf8.h"
#include "platform/WidgetLook.h"
#include "store/LiveSettings.h"
#include "store/SettingsTable.h"
#include "text/StatusPanels.h"
#include "text/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>

namespace {

// The resize handling runs after the anchors have placed the controls, as the form's own
// OnResize does.
class ClientResizeFilter : public QObject {
public:
    explicit ClientResizeFilter(TForm1* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) form_->FormResize();
        return false;
    }

private:
    TForm1* form_;
};

} // namespace

TForm1::TForm1(QWidget* owner)
    : TForm1(std::make_unique<history::RunLog>(history::defaultHistoryPath()), nullptr, owner) {}

TForm1::TForm1(history::RunLog& runLog, QWidget* owner) : TForm1(nullptr, &runLog, owner) {}

TForm1::TForm1(std::unique_ptr<history::RunLog> ownRunLog, history::RunLog* runLog, QWidget* owner)
    : QMainWindow(owner), ownRunLog_(std::move(ownRunLog)), runLog_(runLog ? *runLog : *ownRunLog_),
      ui(std::make_unique<Ui::TForm1>()), live_(std::make_unique<LiveSettings>()),
      document_(new ReadingDocument(this)) {
    ui->setupUi(this);
    makeView();
    applyDesignedLook();
    makeTimers();
    makeParts();
    connectMenu();

    Session().CreateIndicator();
    View().SetUpDisplay();
    Session().ConnectTimersAndIndicator();
    View().ConnectMenus();
    face_->CreateMetranomFrames();
    face_->ConnectFace();
    makeAcceleration();
    LoadSettings();
    View().InitTextArea();
    face_->DrawMetranomFrames(Spid());
    FixStatusBarPlace();
    FormCreate();
}

TForm1::~TForm1() {
    // The settings first: the run that ends with the program is only kept here; the exit
    // writes it once the settings are stored (history::RunLog::WriteAtExit), and nothing of
    // it can wait or show a message here.
    SaveSettings();
    Session().EndAtExit();
}

int TForm1::ClientWidth() const {
    return ui->ClientArea->width();
}
int TForm1::ClientHeight() const {
    return ui->ClientArea->height();
}

// Before the window is first shown (the stored size) a size never exceeds the screen, and
// as the window's layout does not run yet, the client area is sized and its controls
// placed here, in step with the window: what runs before the showing (the status bar's
// fix) sees the size in force.
void TForm1::SetClientWidth(int w) {
    const int extra = width() - ClientWidth();
    if (isVisible()) {
        resize(w + extra, height());
        return;
    }
    w = std::min(w, screenfit::Room(this).width() - extra);
    resize(w + extra, height());
    ui->ClientArea->resize(w, ui->ClientArea->height());
    anchors::Apply(ui->ClientArea);
}

void TForm1::SetClientHeight(int h) {
    const int extra = height() - ClientHeight();
    if (isVisible()) {
        resize(width(), h + extra);
        return;
    }
    h = std::min(h, screenfit::Room(this).height() - extra);
    resize(width(), h + extra);
    ui->ClientArea->resize(ui->ClientArea->width(), h);
    anchors::Apply(ui->ClientArea);
}

void TForm1::applyDesignedLook() {
    setWindowTitle(utf("Ворналет // Vornalet //"));
    look::FillBackground(ui->ClientArea, clBlack);
    View().SetReadingFont(settingstable::FontOf(settingstable::DefaultSettings()));
    for (QWidget* panel :
         {static_cast<QWidget*>(ui->Panel1_Button), static_cast<QWidget*>(ui->Panel2_Metranom),
          static_cast<QWidget*>(ui->Panel1), static_cast<QWidget*>(ui->Panel2)}) {
        look::FillBackground(panel, clBtnFace);
    }
    const QFont small = look::DesignedFace(11);
    ui->StatusBar1->setFont(small);
    ui->Panel1_Button->setFont(small);

    // The panels lie above the pictures that share their place, as windowed controls do.
    for (QWidget* panel :
         {static_cast<QWidget*>(ui->StatusBar1), static_cast<QWidget*>(ui->Panel1_Button),
          static_cast<QWidget*>(ui->Panel2_Metranom), static_cast<QWidget*>(ui->Panel1),
          static_cast<QWidget*>(ui->Panel2)}) {
        panel->raise();
    }

    // In the order of statuspanel's numbers.
    ui->StatusBar1->SetPanels({
        {cp1251::fromQString(utf("Файл 0 байт")), 130},
        {cp1251::fromQString(utf("Прочитанно 0 (0 слов=0 страниц)")), 310},
        {cp1251::fromQString(utf("0 слов/мин")), 75},
        {cp1251::fromQString(utf("0:00:00")), 45},
        {cp1251::fromQString(utf("000:00:00")), 40},
    });

    startButtonImages_ = {ButtonGlyphs::Stop(), ButtonGlyphs::Start()};
    ui->SpeedButton1_Open->setIcon(QIcon(QPixmap::fromImage(ButtonGlyphs::Open())));
    ui->SpeedButton1_Open->setIconSize(QSize(70, 70));
    ui->SpeedButton2_Start->setIcon(QIcon(QPixmap::fromImage(startButtonImages_[1])));
    ui->SpeedButton2_Start->setIconSize(QSize(70, 70));

    // Designed size: 640 x 434 client, centred on the desktop; the constraint keeps the
    // window from being dragged below 395 x 296.
    ui->ClientArea->setMinimumSize(kConstraintWidth - kNonClientWidth,
                                   kConstraintHeight - kNonClientHeight);
    // Filters run last-installed first: the anchors must place the controls before the
    // resize handling reads their places.
    ui->ClientArea->installEventFilter(new ClientResizeFilter(this));
    anchors::install(ui->ClientArea, QSize(640, 434));
    // The client area has its designed size during construction, before the window's
    // layout first runs, as a designed form's client has.
    ui->ClientArea->resize(640, 434);
    resize(640, 434 + ui->MainMenu1->sizeHint().height());
    // Centred on the desktop for the size it is shown with, which the stored settings
    // may change.
    screenfit::CentreOnFirstShow(this);
}

void TForm1::makeView() {
    TextViewContext c;
    c.Document = document_;
    c.ClientArea = ui->ClientArea;
    c.MeasureLabel = ui->Label_Standart;
    c.TextImage = ui->Image3_Pole;
    c.Target = ui->Image1;
    c.AlignJustify = ui->V_R_Shirina;
    c.AlignCentre = ui->V_R_Centr;
    c.AlignLeft = ui->V_R_Left;
    c.AlignRight = ui->V_R_Rait;
    c.PageMode = ui->R_S_Ecran;
    c.ScrollMode = ui->R_S_Skroling;
    c.ParagraphLines = ui->V_Abzacy;
    c.Settings = live_.get();
    c.ScreenSizeChanged = [this](int chars) {
        if (session_ && Session().Indicator()) Session().Indicator()->SetPageStep(chars);
    };
    c.ModeChanged = [this] { Session().RestartIfRunning(); };
    c.LayoutChanged = [this] {
        if (session_) Session().ShowStoppedScreenSoon();
    };
    view_ = std::make_unique<TextView>(c);
}

void TForm1::makeSession() {
    sessionHost_ = std::make_unique<FormReadingHost>(*this);
    ReadingSessionContext c;
    c.Owner = this;
    c.View = view_.get();
    c.IndicatorPanel = ui->Panel1_Button;
    c.StatusBar = ui->StatusBar1;
    c.StartItem = ui->N5;
    c.Document = document_;
    c.BeatPeriod = settingstable::DefaultSettings().Spid;
    c.Host = sessionHost_.get();
    session_ = std::make_unique<ReadingSession>(c);
}

void TForm1::N5Click() {
    Session().StartStop();
}

void TForm1::growTextArea(int dw, int dh) {
    const TextAreaGeometry& geo = View().Geo();
    View().SetArea(geo.AreaWidth + dw, geo.AreaHeight + dh);
}

void TForm1::RecalcGeometry(int words, int lines, int chars) {
    View().RecalcGeometry(words, lines, chars);
}

void TForm1::R_S_EcranClick() {
    View().SetMode(0);
}

void TForm1::R_S_SkrolingClick() {
    View().SetMode(1);
}

void TForm1::makeTimers() {
    makeSession();
    startInfoTimer_ = new TTimer(this, 1000, true);
    startInfoTimer_->OnTimer = [this] { Timer_StartProgramLongirTimer(); };
}

// The subsystems' objects, each over the widgets it works on and a host for what it needs
// of the reading session.
void TForm1::makeParts() {
    faceHost_ = std::make_unique<FormMetronomeHost>(*this);
    face_ = std::make_unique<MetronomeFace>(
        MetronomeFaceContext{ui->Image2_Metranom, ui->V_Zvuk, faceHost_.get()});
    documents_ = std::make_unique<DocumentCommands>(documentCommandsContext());
    comprehension::RunCheck::Hooks checkHooks;
    checkHooks.reading = [this] { return Session().Running(); };
    checkHooks.status = [this](const std::string& text) {
        ui->StatusBar1->SetPanelText(statuspanel::kRead, text);
    };
    checkHooks.pace = [this](double k) { return PaceByComprehension(k); };
    check_ = new comprehension::RunCheck(*document_, Live(), runLog_, this, ui->N7, ui->R_razd,
                                         std::move(checkHooks));
    // The start command and its button are there while a document is loaded.
    connect(document_, &ReadingDocument::Loaded, this, [this] {
        ShowStartButton(Session().Running());
        ui->SpeedButton2_Start->show();
        ui->N5->setEnabled(true);
    });
    connect(document_, &ReadingDocument::Unloaded, this, [this] {
        ui->SpeedButton2_Start->hide();
        ui->N5->setEnabled(false);
    });
}

DocumentCommandsContext TForm1::documentCommandsContext() {
    DocumentCommandsContext c;
    c.Document = document_;
    c.Reading = session_.get();
    c.Window = this;
    c.StatusBar1 = ui->StatusBar1;
    c.N1 = ui->N1;
    c.N2 = ui->N2;
    c.SpeedButton1_Open = ui->SpeedButton1_Open;
    c.ReadBufer = ui->ReadBufer;
    c.SaveBufer = ui->SaveBufer;
    c.FileRazdel = ui->FileRazdel;
    c.File = {ui->File1, ui->File2, ui->File3, ui->File4, ui->File5,
              ui->File6, ui->File7, ui->File8, ui->File9};
    c.N11 = ui->N11;
    c.KOD = {ui->KOD_Windows1251, ui->KOD_Dos866, ui->KOD_KOI8_R,  ui->KOD_ISO8859_5,
             ui->KOD_Mac,         ui->KOD_Amiga,  ui->KOD_Unicode, ui->KOD_Utf8};
    c.SaveStat = [this] { return Live().Get(&StoredSettings::SaveStat); };
    c.FileString = [this] { return Live().Get(&StoredSettings::FileString); };
    return c;
}

void TForm1::OnTriggered(QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
}

void TForm1::connectMenu() {
    OnTriggered(ui->N4, &TForm1::N4Click);
    OnTriggered(ui->N5, &TForm1::N5Click);
    OnTriggered(ui->V_Buton, &TForm1::V_ButonClick);
    OnTriggered(ui->V_Metranom, &TForm1::V_MetranomClick);
    OnTriggered(ui->V_Status, &TForm1::V_StatusClick);
    OnTriggered(ui->R_All, &TForm1::R_AllClick);
    OnTriggered(ui->R_Speed, &TForm1::R_SpeedClick);
    OnTriggered(ui->R_Text, &TForm1::R_TextClick);
    OnTriggered(ui->R_Progress, &TForm1::R_ProgressClick);
    OnTriggered(ui->HelpStartform, &TForm1::HelpStartformClick);
    OnTriggered(ui->N9, &TForm1::N9Click);
    connect(ui->SpeedButton2_Start, &QToolButton::clicked, this, [this] { N5Click(); });
}

void TForm1::FormCreate() {
    setAcceptDrops(true);
    documents_->ConnectDocumentCommands();
    ConnectKeys();
}

void TForm1::FormResize() {
    if (Width() == lastWidth_ && Height() == lastHeight_) return;
    const bool tooLow = Height() < kMinHeight;
    const bool tooNarrow = Width() < kMinWidth;
    if (tooLow || tooNarrow) {
        // Resizing a window from inside its own resize handling is not reliable in Qt, so
        // the snap is queued; the resize it causes runs this handler again with the
        // snapped size, which does the remaining steps.
        QMetaObject::invokeMethod(
            this,
            [this, tooLow, tooNarrow] {
                if (tooLow) {
                    SetHeight(kMinHeight);
                    SetClientHeight(kMinHeight - kNonClientHeight);
                }
                if (tooNarrow) {
                    SetWidth(kMinWidth);
                    SetClientWidth(kMinWidth);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    lastWidth_ = Width();
    lastHeight_ = Height();
    View().SetArea(ui->Panel2_Metranom->x() - 16, ui->Panel1_Button->y());
    View().Recalc();
    if (Width() > 430) ui->StatusBar1->SetPanelWidth(statuspanel::kRead, Width() - 330);
    if (Session().Running()) N5Click();
}

void TForm1::FixStatusBarPlace() {
    TStatusBar* bar = ui->StatusBar1;
    const int d = bar->height() - (ClientHeight() - bar->y());
    if (d == 0) return;
    anchors::SetTop(bar, bar->y() - d);
    anchors::SetTop(ui->Panel1_Button, ui->Panel1_Button->y() - d);
    anchors::SetHeight(ui->Panel2, ui->Panel2->height() - d);
    anchors::SetHeight(ui->Panel2_Metranom, ui->Panel2_Metranom->height() - d);
    growTextArea(0, -d);
    View().Recalc();
}

void TForm1::V_ButonClick() {
    QFrame* panel = ui->Panel1_Button;
    const bool hide = panel->height() == 111;
    const int d = hide ? 95 : -95;
    anchors::SetBounds(panel, panel->x(), panel->y() + d, panel->width(), hide ? 16 : 111);
    anchors::SetHeight(ui->Panel2, ui->Panel2->height() + d);
    growTextArea(0, d);
    ui->V_Buton->setChecked(!hide);
    View().Recalc();
    Session().RestartIfRunning();
}

void TForm1::V_MetranomClick() {
    QFrame* panel = ui->Panel2_Metranom;
    const bool hide = panel->width() == 144;
    const int d = hide ? 128 : -128;
    anchors::SetBounds(panel, panel->x() + d, panel->y(), hide ? 16 : 144, panel->height());
    anchors::SetWidth(ui->Panel1_Button, ui->Panel1_Button->width() + d);
    anchors::SetWidth(ui->Panel1, ui->Panel1->width() + d);
    growTextArea(d, 0);
    ui->V_Metranom->setChecked(!hide);
    View().Recalc();
    Session().RestartIfRunning();
}

void TForm1::V_StatusClick() {
    TStatusBar* bar = ui->StatusBar1;
    const bool hide = !bar->isHidden();
    const int h = hide ? bar->height() : -bar->height();
    bar->setVisible(!hide);
    anchors::SetHeight(ui->Panel2_Metranom, ui->Panel2_Metranom->height() + h);
    anchors::SetTop(ui->Panel1_Button, ui->Panel1_Button->y() + h);
    anchors::SetHeight(ui->Panel2, ui->Panel2->height() + h);
    growTextArea(0, h);
    ui->V_Status->setChecked(!hide);
}

void TForm1::ShowStartButton(bool running) {
    ButtonGlyphs::ShowStartButton(ui->SpeedButton2_Start, startButtonImages_, running);
}

void TForm1::N4Click() {
    close();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    FilesDropped(paths);
}

void TForm1::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QApplication::quit();
}
