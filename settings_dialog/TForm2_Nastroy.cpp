#include "settings_dialog/TForm2_Nastroy.h"

#include "app/TForm1.h"
#include "history/RunLog.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/MultiLineTabs.h"
#include "platform/ToolkitSettings.h"
#include "platform/WidgetLook.h"
#include "settings_dialog/FontPicker.h"
#include "settings_dialog/MarginsPreview.h"
#include "settings_dialog/SpeedPage.h"
#include "settings_dialog/TargetPicture.h"
#include "settings_dialog/TextAmount.h"
#include "store/MoveSettings.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "text/Text.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

TForm2_Nastroy* Form2_Nastroy = nullptr;

namespace {

// Module-level state of the saving page: the hint on switching saving off is shown from
// the second run of its handler on.
bool SaveHintShown = false;

QString utf(const char* s) {
    return QString::fromUtf8(s);
}

std::string text1251(const char* utf8) {
    return cp1251::fromQString(utf(utf8));
}

void showWarning(const std::string& text) {
    platform::messages().show(text, platform::MsgKind::Warning);
}

// Unticks a radio button without running any handler and without ticking another one.
void untick(QRadioButton* button) {
    if (!button->isChecked()) return;
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

bool storeIsRegistry() {
    return StoreMode == "registr";
}
bool storeIsIni() {
    return StoreMode != "registr" && StoreMode != "notsave";
}

void setComboContent(QComboBox* box, const textamount::BoxContent& content) {
    QSignalBlocker block(box);
    box->clear();
    QStringList items;
    items.reserve(int(content.items.size()));
    for (const std::string& item : content.items)
        items << cp1251::toQString(item);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(cp1251::toQString(content.text));
    if (box->lineEdit()) box->lineEdit()->setCursorPosition(0);
}

std::optional<TColor> pickColourWithQt(QWidget* parent, TColor initial) {
    platform::KeepToolkitSettingsUnwritten();
    const QColor chosen = QColorDialog::getColor(toQColor(initial), parent);
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

std::optional<std::string> pickPictureWithQt(QWidget* parent, const std::string& initial) {
    platform::KeepToolkitSettingsUnwritten();
    const QString filter =
        QStringLiteral("All (*.bmp *.ico *.emf *.wmf);;Bitmaps (*.bmp);;Icons (*.ico);;"
                       "Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QString::fromUtf8(initial.c_str()), filter);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

} // namespace

void settingsdialogtest::ResetSaveHintShown() {
    SaveHintShown = false;
}

TForm2_Nastroy::Pickers& TForm2_Nastroy::pickers() {
    static Pickers pickers{pickColourWithQt, pickFontWithQt, pickPictureWithQt};
    return pickers;
}

std::function<int(TForm2_Nastroy&)>& TForm2_Nastroy::showModalHook() {
    static std::function<int(TForm2_Nastroy&)> hook;
    return hook;
}

int TForm2_Nastroy::ShowModal() {
    if (auto& hook = showModalHook()) return hook(*this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

TForm2_Nastroy::TForm2_Nastroy(QWidget* owner)
    : QDialog(owner), acceleration(Accel.acceleration),
      accelerationInterval(Accel.accelerationInterval), accelerationRest(Accel.accelerationRest),
      Timer_acceleration(Accel.Timer_acceleration) {
    Form2_Nastroy = this;
    ui.setupUi(this);
    setUpLook();
    connectControls();
    Accel.OnStep = [] {
        if (!Form1) return;
        const int spid = static_cast<int>(Form1->Spid());
        const int faster = speedpage::AcceleratedSpid(spid);
        if (faster != spid) Form1->SetSpid(static_cast<std::uint32_t>(faster));
    };

    TRegOrIni store;
    using S = StoredSettings;
    ui.CheckBox_uscor->setChecked(settingstable::Read(store, &S::acceleration));
    accelerationInterval = settingstable::Read(store, &S::accelerationInterval);
    accelerationRest = Acceleration::RestFromStored(
        settingstable::Read(store, &S::accelerationRest), accelerationInterval);
    MishenObod = settingstable::Read(store, &S::MishenObod);
    MishenCentr = settingstable::Read(store, &S::MishenCentr);
    FileMishen = settingstable::Read(store, &S::FileMishen);
    // The designed target picture is the built-in one; the main window's copy serves when
    // the resources are missing.
    MishenTemplate = targetpicture::BuiltIn();
    if (MishenTemplate.Empty() && Form1) MishenTemplate = Form1->ui.Image1->Picture();
    RecolourTarget();
}

TForm2_Nastroy::~TForm2_Nastroy() {
    TRegOrIni store;
    using S = StoredSettings;
    // Armed or paused, what is written is the seconds left.
    AccelerationRunning(true, true);
    settingstable::Write(store, &S::accelerationRest, double(Accel.SecondsLeft()));
    settingstable::Write(store, &S::MishenObod, int{MishenObod});
    settingstable::Write(store, &S::MishenCentr, int{MishenCentr});
    settingstable::Write(store, &S::FileMishen, FileMishen);
    if (Form2_Nastroy == this) Form2_Nastroy = nullptr;
}

void TForm2_Nastroy::setUpLook() {
    setFixedSize(361, 347);
    setFont(look::DesignedFace(11));
    ui.PageControl1_All_Nastroy->setCurrentIndex(0);
    multilinetabs::install(ui.PageControl1_All_Nastroy);
    RadioGroup1_Items = new QButtonGroup(this);
    RadioGroup1_Items->addButton(ui.RadioGroup1_Words, 0);
    RadioGroup1_Items->addButton(ui.RadioGroup1_Letters, 1);
    ui.UpDown_uscoren->SetAssociate(ui.Edit_uscoren);
    ui.UpDown_uscoren->SetMin(1);
    ui.UpDown_uscoren->SetMax(32000);
    ui.UpDown_uscoren->SetPosition(20);
    ui.UpDown_FileMenu->SetAssociate(ui.Edit_FileMenu);
    ui.UpDown_FileMenu->SetMin(0);
    ui.UpDown_FileMenu->SetMax(9);
    for (auto [updown, edit] : {std::pair{ui.UpDownTopPole, ui.EditTopPole},
                                {ui.UpDownButtonPole, ui.EditButtonPole},
                                {ui.UpDownLeftPole, ui.EditLeftPole},
                                {ui.UpDownReitPole, ui.EditReitPole},
                                {ui.UpDown_Interval, ui.Edit_interval}}) {
        updown->SetAssociate(edit);
        updown->SetMin(0);
    }
    ui.Image1->SetStretch(true);
    ui.Image1->SetTransparent(true);
    ui.Bevel_pole->raise();
    ui.Image1->raise();
    // "Grubo" marks under the coarse bar and the fine bar's end labels, with the designed
    // right edge of the upper end label at x = 334.
    ui.Label_toth_mach->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TForm2_Nastroy::connectControls() {
    connect(ui.TrackBar1_Grubo, &QSlider::valueChanged, this, [this] { TrackBar1_GruboChange(); });
    connect(ui.TrackBar2_tothno, &QSlider::valueChanged, this,
            [this] { TrackBar2_tothnoChange(); });
    connect(ui.CheckBox_uscor, &QCheckBox::toggled, this, [this] { CheckBox_uscorClick(); });
    ui.UpDown_uscoren->OnClick = [this](bool) { UpDown_uscorenClick(); };
    connect(RadioGroup1_Items, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) RadioGroup1_otobrajClick(id);
    });
    Timer_acceleration.OnTimer = [this] { Timer_accelerationTimer(); };

    for (QComboBox* box : {ui.ComboBox_Lines, ui.ComboBox_word, ui.ComboBox_simvol})
        box->installEventFilter(this);
    connect(ui.Button_MaxText, &QPushButton::clicked, this, [this] { Button_MaxTextClick(); });

    ui.UpDownTopPole->OnClick = [this](bool) { UpDownTopPoleClick(); };
    ui.UpDownButtonPole->OnClick = [this](bool) { UpDownButtonPoleClick(); };
    ui.UpDownLeftPole->OnClick = [this](bool) { UpDownLeftPoleClick(); };
    ui.UpDownReitPole->OnClick = [this](bool) { UpDownReitPoleClick(); };
    ui.UpDown_Interval->OnClick = [this](bool) { UpDown_IntervalClick(); };
    connect(ui.BitBtn_Fon, &QPushButton::clicked, this, [this] { BitBtn_FonClick(); });
    connect(ui.BitBtn_Font, &QPushButton::clicked, this, [this] { BitBtn_FontClick(); });
    connect(ui.BitBtn_Miisen, &QPushButton::clicked, this, [this] { BitBtn_MiisenClick(); });

    connect(ui.Button_ColorMishen, &QPushButton::clicked, this,
            [this] { Button_ColorMishenClick(ui.Button_ColorMishen); });
    connect(ui.Button_ColorCant, &QPushButton::clicked, this,
            [this] { Button_ColorMishenClick(ui.Button_ColorCant); });
    connect(ui.Button_MishenDefalt, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(ui.Button_FileOfMisen, &QPushButton::clicked, this,
            [this] { Button_FileOfMisenClick(); });
    connect(ui.PageControl1_All_Nastroy, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui.PageControl1_All_Nastroy->widget(index) == ui.TabSheet_Mishen) RefreshTargetPage();
    });

    connect(ui.CheckBox_SaveYes, &QCheckBox::toggled, this, [this] { CheckBox_SaveYesClick(); });
    connect(ui.RadioButtonINI, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButtonINIClick();
    });
    connect(ui.RadioButtonReestr, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButtonReestrClick();
    });
    ui.UpDown_FileMenu->OnClick = [this](bool) { UpDown_FileMenuClick(); };
    connect(ui.CheckBox_SaveParamEcran, &QCheckBox::toggled, this,
            [this] { CheckBox_SaveParamEcranClick(); });
    connect(ui.CheckBox_Open, &QCheckBox::toggled, this, [this] { CheckBox_OpenClick(); });
    connect(ui.Button_DeleteInf, &QPushButton::clicked, this, [this] { Button_DeleteInfClick(); });

    connect(ui.BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ui.BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ui.BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(ui.BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

void TForm2_Nastroy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TForm2_Nastroy::FormShow() {
    TakeSnapshot();
    RefreshSpeedPage();
    RefreshTextPage();
    RefreshMarginsPage();
    RefreshTargetPage();
    RefreshSavingPage();
}

void TForm2_Nastroy::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2_Nastroy::reject() {
    done(QDialog::Accepted);
}

bool TForm2_Nastroy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ui.ComboBox_Lines) ComboBox_LinesExit();
        if (watched == ui.ComboBox_word) ComboBox_wordExit();
        if (watched == ui.ComboBox_simvol) ComboBox_simvolExit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TForm2_Nastroy::AccelerationRunning(bool running, bool query) {
    return Accel.AccelerationRunning(running, query);
}

void TForm2_Nastroy::RefreshSpeedPage() {
    const int spid = static_cast<int>(Form1->Spid());
    ui.TrackBar1_Grubo->setValue(speedpage::CoarsePosition(spid));
    CoarseClamped = speedpage::CoarseClamped(ui.TrackBar1_Grubo->value());
    ui.Label_toth_Min->setText(QString::number(CoarseClamped - 5));
    ui.Label_toth_mach->setText(QString::number(CoarseClamped + 5));
    const int width =
        ui.Label_toth_mach->fontMetrics().horizontalAdvance(ui.Label_toth_mach->text());
    ui.Label_toth_mach->setGeometry(334 - width, ui.Label_toth_mach->y(), width,
                                    ui.Label_toth_mach->height());
    ShowTempoDigits();
    RadioGroup1_Items->button(std::clamp(Form1->SpidAccount, 0, 1))->setChecked(true);
    const bool on = ui.CheckBox_uscor->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Edit_uscoren),
          static_cast<QWidget*>(ui.UpDown_uscoren), static_cast<QWidget*>(ui.Label_min)})
        w->setEnabled(on);
    FineChangeIgnored = true;
    ui.TrackBar2_tothno->setValue(0);
    ui.TrackBar2_tothno->setValue(
        speedpage::FinePosition(ui.TrackBar1_Grubo->value(), static_cast<int>(Form1->Spid())));
    FineChangeIgnored = false;
    ui.UpDown_uscoren->SetPosition(accelerationInterval);
}

void TForm2_Nastroy::ShowTempoDigits() {
    const auto digits = speedpage::TempoDigits(static_cast<int>(Form1->Spid()));
    QLineEdit* boxes[] = {ui.Edit_100, ui.Edit_10, ui.Edit_1, ui.Edit_01, ui.Edit_001};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(QString::number(digits[static_cast<std::size_t>(i)]));
}

void TForm2_Nastroy::TrackBar1_GruboChange() {
    Form1->SetSpid(
        static_cast<std::uint32_t>(speedpage::SpidFromCoarse(ui.TrackBar1_Grubo->value())));
    RefreshSpeedPage();
    // Every move restarts the delay of the frame redraw.
    Form1->Face().RestartRedrawDelay();
}

void TForm2_Nastroy::TrackBar2_tothnoChange() {
    if (FineChangeIgnored) return;
    Form1->SetSpid(static_cast<std::uint32_t>(
        speedpage::SpidFromFine(ui.TrackBar1_Grubo->value(), ui.TrackBar2_tothno->value())));
    ShowTempoDigits();
}

void TForm2_Nastroy::RadioGroup1_otobrajClick(int index) {
    Form1->SpidAccount = index;
}

void TForm2_Nastroy::CheckBox_uscorClick() {
    const bool on = ui.CheckBox_uscor->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Label_min),
          static_cast<QWidget*>(ui.Edit_uscoren), static_cast<QWidget*>(ui.UpDown_uscoren)})
        w->setEnabled(on);
    Accel.SetAcceleration(on, Form1 && Form1->Timer1_metranom->Enabled());
}

void TForm2_Nastroy::UpDown_uscorenClick() {
    accelerationInterval = ui.UpDown_uscoren->Position();
}

void TForm2_Nastroy::Timer_accelerationTimer() {
    Accel.Timer_accelerationTimer();
}

void TForm2_Nastroy::RefreshTextPage() {
    setComboContent(
        ui.ComboBox_Lines,
        textamount::LinesBox(Form1->View().LinesT(), Form1->View().Geo().LinesFit, Rus->LinesAuto));
    setComboContent(ui.ComboBox_word, textamount::WordsBox(Form1->View().WordsT(), Rus->WordsAuto));
    setComboContent(ui.ComboBox_simvol,
                    textamount::CharsBox(Form1->View().SimvolT(), Rus->CharsAuto));
}

namespace {

// An arrow of the margins page sets one margin.
void setMargin(int TextMargins::*field, int value) {
    TextMargins margins = Form1->View().Margins();
    margins.*field = value;
    Form1->View().SetMargins(margins);
}

// Leaving a text-amount box: a value is taken, anything else puts the current one back.
void takeAmount(QComboBox* box, int (TextView::*field)() const, void (TextView::*setField)(int),
                const std::string& autoText) {
    TextView& view = Form1->View();
    const auto value = textamount::ValueOfText(cp1251::fromQString(box->currentText()), autoText);
    if (!value) {
        box->setEditText(QString::number((view.*field)()));
        return;
    }
    (view.*setField)(*value);
    Form1->View().Recalc();
}

} // namespace

void TForm2_Nastroy::ComboBox_LinesExit() {
    takeAmount(ui.ComboBox_Lines, &TextView::LinesT, &TextView::SetLinesT, Rus->LinesAuto);
}

void TForm2_Nastroy::ComboBox_wordExit() {
    takeAmount(ui.ComboBox_word, &TextView::WordsT, &TextView::SetWordsT, Rus->WordsAuto);
}

void TForm2_Nastroy::ComboBox_simvolExit() {
    takeAmount(ui.ComboBox_simvol, &TextView::SimvolT, &TextView::SetSimvolT, Rus->CharsAuto);
}

void TForm2_Nastroy::Button_MaxTextClick() {
    const StoredSettings& d = settingstable::DefaultSettings();
    Form1->View().SetWordsT(d.WordsT);
    Form1->View().SetLinesT(d.LinesT);
    Form1->View().SetSimvolT(d.SimvolT);
    Form1->RecalcGeometry(d.WordsT, d.LinesT, d.SimvolT);
    RefreshTextPage();
}

void TForm2_Nastroy::fillShape(QWidget* shape, TColor colour) {
    shape->setAutoFillBackground(true);
    QPalette pal = shape->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    pal.setColor(QPalette::WindowText, toQColor(colour));
    shape->setPalette(pal);
}

void TForm2_Nastroy::RefreshMarginsPage() {
    const auto limits =
        marginspreview::MarginLimits(Form1->View().Geo().AreaRight, Form1->View().Geo().AreaBottom);
    // The arrows hold 16-bit positions.
    auto set = [](TUpDown* updown, int max, int position) {
        updown->SetMax(std::clamp(max, 0, 32767));
        updown->SetPosition(position);
    };
    set(ui.UpDownTopPole, limits.topBottom, Form1->View().Margins().Top);
    set(ui.UpDownButtonPole, limits.topBottom, Form1->View().Margins().Bottom);
    set(ui.UpDownLeftPole, limits.leftRight, Form1->View().Margins().Left);
    set(ui.UpDownReitPole, limits.leftRight, Form1->View().Margins().Rait);
    set(ui.UpDown_Interval, limits.interval, Form1->View().Margins().Interval);
    fillShape(ui.Shape1, Form1->View().FonColor());
    DrawMarginsPreview();
}

void TForm2_Nastroy::DrawMarginsPreview() {
    const QRect s = ui.Shape1->geometry();
    const auto frame =
        marginspreview::Frame(Form1->View().Geo().AreaWidth, Form1->View().Geo().AreaHeight,
                              {s.x(), s.y(), s.width(), s.height()},
                              {Form1->View().Margins().Top, Form1->View().Margins().Bottom,
                               Form1->View().Margins().Left, Form1->View().Margins().Rait});
    ui.Bevel_pole->setGeometry(frame.left, frame.top, std::max(0, frame.width),
                               std::max(0, frame.height));
}

void TForm2_Nastroy::UpDownTopPoleClick() {
    setMargin(&TextMargins::Top, ui.UpDownTopPole->Position());
    DrawMarginsPreview();
    Form1->View().Recalc();
}

void TForm2_Nastroy::UpDownButtonPoleClick() {
    setMargin(&TextMargins::Bottom, ui.UpDownButtonPole->Position());
    DrawMarginsPreview();
    Form1->View().Recalc();
}

void TForm2_Nastroy::UpDownLeftPoleClick() {
    setMargin(&TextMargins::Left, ui.UpDownLeftPole->Position());
    DrawMarginsPreview();
    Form1->View().Recalc();
}

void TForm2_Nastroy::UpDownReitPoleClick() {
    setMargin(&TextMargins::Rait, ui.UpDownReitPole->Position());
    DrawMarginsPreview();
    Form1->View().Recalc();
}

void TForm2_Nastroy::UpDown_IntervalClick() {
    setMargin(&TextMargins::Interval, ui.UpDown_Interval->Position());
    Form1->View().Recalc();
}

void TForm2_Nastroy::BitBtn_FonClick() {
    const auto chosen = pickers().Colour(this, Form1->View().FonColor());
    if (!chosen) return;
    Form1->View().SetFonColor(*chosen);
    Form1->View().ApplyFonColor();
    fillShape(ui.Shape1, *chosen);
    if (Form1->View().FonColor() == Form1->View().ReadingFont().Color)
        showWarning(text1251("Выбранный цвет фона совпадает с цветом текста. Для нормальной "
                             "работы вам необходимо изменить цвет, либо шрифта, либо вновь фона"));
}

void TForm2_Nastroy::BitBtn_FontClick() {
    const auto chosen = pickers().Font(this, Form1->View().ReadingFont());
    if (!chosen) return;
    Form1->View().SetReadingFont(*chosen);
    Form1->View().Recalc();
    if (Form1->View().FonColor() == Form1->View().ReadingFont().Color)
        showWarning(text1251("Выбранный цвет текста совпадает с цветом фона. Для нормальной "
                             "работы вам необходимо изменить цвет, либо фона, либо вновь шрифта"));
}

void TForm2_Nastroy::BitBtn_MiisenClick() {
    ui.PageControl1_All_Nastroy->setCurrentWidget(ui.TabSheet_Mishen);
}

void TForm2_Nastroy::RefreshTargetPage() {
    fillShape(ui.Shape2, Form1->View().FonColor());
    ui.Image1->SetPicture(Form1->ui.Image1->Picture());
    const bool builtIn = FileMishen.empty();
    ui.Button_ColorMishen->setVisible(builtIn);
    ui.Button_ColorCant->setVisible(builtIn);
    ui.Button_MishenDefalt->setEnabled(!builtIn ||
                                       !targetpicture::IsDefaultLook(MishenObod, MishenCentr));
}

void TForm2_Nastroy::RecolourTarget() {
    if (!Form1) return;
    TImage* image = Form1->ui.Image1;
    if (!FileMishen.empty()) {
        TBitmap target = image->Picture();
        switch (targetpicture::DrawFile(target, FileMishen, image->width(), image->height())) {
        case targetpicture::FileResult::Drawn:
            image->SetPicture(target);
            break;
        case targetpicture::FileResult::NotAPicture:
            showWarning(targetpicture::NotAPictureMessage(FileMishen));
            FileMishen.clear();
            break;
        default:
            break;
        }
        return;
    }
    TBitmap target;
    targetpicture::Recolour(target, MishenTemplate, MishenObod, MishenCentr, image->width(),
                            image->height());
    image->SetPicture(target);
}

void TForm2_Nastroy::Button_ColorMishenClick(QPushButton* sender) {
    const bool rim = sender == ui.Button_ColorCant;
    const auto chosen = pickers().Colour(this, rim ? MishenObod : MishenCentr);
    if (!chosen) return;
    (rim ? MishenObod : MishenCentr) = *chosen;
    RecolourTarget();
    RefreshTargetPage();
}

void TForm2_Nastroy::Button_FileOfMisenClick() {
    const auto chosen = pickers().PictureFile(this, FileMishen);
    if (!chosen) return;
    FileMishen = *chosen;
    RecolourTarget();
    RefreshTargetPage();
}

TForm2_Nastroy::parametr TForm2_Nastroy::CurrentState() const {
    parametr p;
    p.Spid = static_cast<int>(Form1->Spid());
    p.SpidAccount = Form1->SpidAccount;
    p.accelerationInterval = accelerationInterval;
    p.acceleration = acceleration;
    p.WordsT = Form1->View().WordsT();
    p.LinesT = Form1->View().LinesT();
    p.SimvolT = Form1->View().SimvolT();
    p.Font = Form1->View().ReadingFont();
    p.Color = Form1->View().FonColor();
    p.PoleInterval = Form1->View().Margins().Interval;
    p.PoleBottom = Form1->View().Margins().Bottom;
    p.PoleTop = Form1->View().Margins().Top;
    p.PoleLeft = Form1->View().Margins().Left;
    p.PoleRait = Form1->View().Margins().Rait;
    p.MishenObod = MishenObod;
    p.MishenCentr = MishenCentr;
    p.FileMishen = FileMishen;
    p.SaveStat = Form1->SaveStat;
    p.SaveSize = Form1->SaveSize;
    p.OpenStartFile = Form1->OpenStartFile;
    p.Reestr = ui.RadioButtonReestr->isChecked();
    p.INI = ui.RadioButtonINI->isChecked();
    p.FileString = Form1->FileString;
    return p;
}

void TForm2_Nastroy::TakeSnapshot() {
    Parametr = CurrentState();
    Parametr.Reestr = storeIsRegistry();
    Parametr.INI = storeIsIni();
}

SettingsPage TForm2_Nastroy::ShowingPage() const {
    QWidget* page = ui.PageControl1_All_Nastroy->currentWidget();
    if (page == ui.TabSheet2_Texst_Format) return SettingsPage::TextAmount;
    if (page == ui.TabSheet3_PoleFormat) return SettingsPage::Margins;
    if (page == ui.TabSheet_Mishen) return SettingsPage::Target;
    if (page == ui.TabSheet4_Save) return SettingsPage::Saving;
    return SettingsPage::Speed;
}

void TForm2_Nastroy::BitBtn2Click() {
    // A value still being typed is taken first, as leaving its box takes it, so that the
    // restore below undoes it too; otherwise the box would take it when the closing dialog
    // takes its focus away, after the restore.
    if (QWidget* focus = focusWidget()) focus->clearFocus();
    const parametr& p = Parametr;
    Form1->SetSpid(static_cast<std::uint32_t>(p.Spid));
    Form1->SpidAccount = p.SpidAccount;
    accelerationInterval = p.accelerationInterval;
    // The box runs its handler when its state changes, which keeps the countdown's rest.
    ui.CheckBox_uscor->setChecked(p.acceleration);
    acceleration = p.acceleration;
    Form1->View().SetWordsT(p.WordsT);
    Form1->View().SetLinesT(p.LinesT);
    Form1->View().SetSimvolT(p.SimvolT);
    Form1->View().SetReadingFont(p.Font);
    Form1->View().SetFonColor(p.Color);
    Form1->View().SetMargins({p.PoleTop, p.PoleBottom, p.PoleLeft, p.PoleRait, p.PoleInterval});
    Form1->View().Recalc();
    Form1->View().ApplyFonColor();
    MishenObod = p.MishenObod;
    MishenCentr = p.MishenCentr;
    FileMishen = p.FileMishen;
    RecolourTarget();
    Form1->SaveStat = p.SaveStat;
    Form1->SaveSize = p.SaveSize;
    Form1->OpenStartFile = p.OpenStartFile;
    // A button that becomes ticked moves the stored settings back where they were.
    if (p.Reestr)
        ui.RadioButtonReestr->setChecked(true);
    else
        untick(ui.RadioButtonReestr);
    if (p.INI)
        ui.RadioButtonINI->setChecked(true);
    else
        untick(ui.RadioButtonINI);
    Form1->FileString = p.FileString;
    done(QDialog::Rejected);
}

void TForm2_Nastroy::BitBtn3Click() {
    ApplyPage(Parametr, CurrentState(), ShowingPage());
}

void TForm2_Nastroy::BitBtn4Click() {
    const StoredSettings& d = settingstable::DefaultSettings();
    switch (ShowingPage()) {
    case SettingsPage::Speed: {
        const auto spid = static_cast<std::uint32_t>(d.Spid);
        if (Form1->Spid() != spid) Form1->SetSpid(spid);
        Form1->SpidAccount = d.SpidAccount;
        accelerationInterval = d.accelerationInterval;
        ui.CheckBox_uscor->setChecked(d.acceleration);
        acceleration = d.acceleration;
        RefreshSpeedPage();
        break;
    }
    case SettingsPage::TextAmount:
        Button_MaxTextClick();
        break;
    case SettingsPage::Margins: {
        Form1->View().SetReadingFont(settingstable::FontOf(d));
        Form1->View().SetFonColor(d.FonColor);
        Form1->View().ApplyFonColor();
        Form1->View().SetMargins({d.PoleTop, d.PoleBottom, d.PoleLeft, d.PoleRait, d.PoleInterval});
        Form1->View().Recalc();
        RefreshMarginsPage();
        break;
    }
    case SettingsPage::Target:
        MishenObod = d.MishenObod;
        MishenCentr = d.MishenCentr;
        FileMishen = d.FileMishen;
        RecolourTarget();
        ui.Image1->SetPicture(Form1->ui.Image1->Picture());
        ui.Button_MishenDefalt->setEnabled(false);
        ui.Button_ColorMishen->setVisible(true);
        ui.Button_ColorCant->setVisible(true);
        break;
    case SettingsPage::Saving:
        Form1->SaveStat = d.SaveStat;
        Form1->SaveSize = d.SaveSize;
        Form1->SaveINI = d.SaveINI;
        Form1->FileString = d.FileString;
        ui.RadioButtonINI->setChecked(true);
        RefreshSavingPage();
        break;
    }
}

void TForm2_Nastroy::RefreshSavingPage() {
    ui.CheckBox_SaveYes->setChecked(Form1->SaveStat);
    if (storeIsRegistry()) {
        ui.RadioButtonReestr->setChecked(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus->ClearRegCaption));
    } else if (StoreMode != "notsave") {
        ui.RadioButtonINI->setChecked(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus->ClearIniCaption));
    } else {
        untick(ui.RadioButtonINI);
        untick(ui.RadioButtonReestr);
        ui.Button_DeleteInf->setEnabled(false);
    }
    ui.UpDown_FileMenu->SetPosition(Form1->FileString);
    ui.CheckBox_SaveParamEcran->setChecked(Form1->SaveSize);
    ui.CheckBox_Open->setChecked(Form1->OpenStartFile);
    if (!ui.CheckBox_SaveYes->isChecked()) setUpEnabled(false);
}

void TForm2_Nastroy::setUpEnabled(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(ui.RadioButtonINI), static_cast<QWidget*>(ui.RadioButtonReestr),
          static_cast<QWidget*>(ui.UpDown_FileMenu), static_cast<QWidget*>(ui.Edit_FileMenu),
          static_cast<QWidget*>(ui.Label_File), static_cast<QWidget*>(ui.Label_File_next),
          static_cast<QWidget*>(ui.CheckBox_SaveParamEcran),
          static_cast<QWidget*>(ui.CheckBox_Open)})
        w->setEnabled(on);
}

void TForm2_Nastroy::CheckBox_SaveYesClick() {
    const bool on = ui.CheckBox_SaveYes->isChecked();
    Form1->SaveStat = on;
    if (on) {
        setUpEnabled(true);
    } else {
        RefreshSavingPage();
        ui.UpDown_FileMenu->SetPosition(0);
        Form1->FileString = 0;
        if (SaveHintShown) platform::ShowMessage(Rus->MsgSaveOffHint);
    }
    SaveHintShown = true;
}

void TForm2_Nastroy::UpDown_FileMenuClick() {
    Form1->FileString = ui.UpDown_FileMenu->Position();
}

void TForm2_Nastroy::CheckBox_SaveParamEcranClick() {
    Form1->SaveSize = ui.CheckBox_SaveParamEcran->isChecked();
}

void TForm2_Nastroy::CheckBox_OpenClick() {
    Form1->OpenStartFile = ui.CheckBox_Open->isChecked();
}

void TForm2_Nastroy::Button_DeleteInfClick() {
    ClearStoredSettings();
    Form1->UpdateRecentFiles(true);
    platform::ShowMessage(storeIsRegistry() ? Rus->MsgRegDeleting : Rus->MsgIniDeleting);
    history::runLog().OfferToClear();
}

// A failed switch shows its message once and leaves the buttons showing the storage in
// force (the toolkit sends no second click when the focus returns after the message).
void TForm2_Nastroy::RadioButtonINIClick() {
    if (storeIsIni() && ui.RadioButtonINI->isChecked()) return;
    if (TestIniPlace(true) || TestIniPlace(false)) {
        Form1->SaveReestr = false;
        Form1->SaveINI = true;
        MoveSettingsToIni();
        ui.Button_DeleteInf->setEnabled(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus->ClearIniCaption));
        return;
    }
    untick(ui.RadioButtonINI);
    if (storeIsRegistry()) ui.RadioButtonReestr->setChecked(true);
    platform::messages().show(Rus->MsgIniImpossible, platform::MsgKind::Warning);
}

void TForm2_Nastroy::RadioButtonReestrClick() {
    if (storeIsRegistry() && ui.RadioButtonReestr->isChecked()) return;
    if (TestRegistryPlace()) {
        Form1->SaveReestr = true;
        Form1->SaveINI = false;
        MoveSettingsToRegistry();
        ui.Button_DeleteInf->setEnabled(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus->ClearRegCaption));
        return;
    }
    untick(ui.RadioButtonReestr);
    if (storeIsIni()) ui.RadioButtonINI->setChecked(true);
    platform::messages().show(Rus->MsgRegImpossible, platform::MsgKind::Warning);
}

void TForm2_Nastroy::setPageTabsVisible(bool visible, std::initializer_list<QWidget*> pages) {
    QTabWidget* tabs = ui.PageControl1_All_Nastroy;
    for (QWidget* page : pages)
        tabs->setTabVisible(tabs->indexOf(page), visible);
    multilinetabs::update(tabs);
}
