/*
 * Runs a modal settings dialog whose controls write through to the main window as soon as they
 * change. A typical handler takes CurrentState(), edits its own fields, passes the result to
 * host_.ApplySettings and updates what its page shows. On showing, FormShow first copies the state
 * into Parametr and then fills the pages; Cancel writes Parametr back, Apply moves it forward for
 * the page showing, and OK just closes. Filling a page sets controls from code, which can fire the
 * same signals as the user does, so several handlers depend on signal blockers, FineChangeIgnored
 * or early returns.
 */
#include "settings_dialog/TForm2_Nastroy.h"

#include "display/TargetPicture.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/MultiLineTabs.h"
#include "platform/TImage.h"
#include "platform/ToolkitSettings.h"
#include "platform/Utf8.h"
#include "platform/WidgetLook.h"
#include "settings_dialog/FontPicker.h"
#include "settings_dialog/MarginsPreview.h"
#include "settings_dialog/SpeedPage.h"
#include "settings_dialog/TextAmount.h"
#include "store/MoveSettings.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "store/StorePlace.h"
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

namespace {

// The literals in this file are UTF-8, while the message texts travel as cp1251 strings, so a
// literal has to pass through here before it reaches showWarning.
std::string text1251(const char* utf8) {
    return cp1251::fromQString(utf(utf8));
}

void showWarning(const std::string& text) {
    platform::messages().show(text, platform::MsgKind::Warning);
}

// Unticks a radio button without running any handler and without ticking another one.
void untick(QRadioButton* button) {
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so the exclusivity is
    // lifted for the one call and then put back. The toggled(false) signal still goes out, but the
    // lambdas connected to the storage buttons react to true only.
    if (!button->isChecked()) return;
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

bool storeIsRegistry() {
    return storePlace().Mode() == StoreMode::registr;
}
// Storage has three states: registry, INI, or none when Saves() is false. In the last one both
// storeIsRegistry and storeIsIni return false, so neither can be taken as the opposite of the
// other.
bool storeIsIni() {
    return storePlace().Mode() != StoreMode::registr && storePlace().Saves();
}

void setComboContent(QComboBox* box, const textamount::BoxContent& content) {
    // Rebuilding the list changes the index and the text several times; the blocker keeps those
    // steps from reaching listeners.
    QSignalBlocker block(box);
    box->clear();
    QStringList items;
    items.reserve(int(content.items.size()));
    for (const std::string& item : content.items)
        items << cp1251::toQString(item);
    box->addItems(items);
    // Filling an empty box can select its first item. Dropping the selection also empties the edit
    // field, so this must come before setEditText or the text would be lost.
    box->setCurrentIndex(-1);
    box->setEditText(cp1251::toQString(content.text));
    // With the cursor at the start, a text longer than the box shows its beginning and not its
    // end.
    if (box->lineEdit()) box->lineEdit()->setCursorPosition(0);
}

std::optional<TColor> pickColourWithQt(QWidget* parent, TColor initial) {
    platform::KeepToolkitSettingsUnwritten();
    const QColor chosen = QColorDialog::getColor(toQColor(initial), parent);
    // QColorDialog reports a cancel as an invalid colour, which becomes nullopt here so that
    // callers leave the settings alone.
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

std::optional<std::string> pickPictureWithQt(QWidget* parent, const std::string& initial) {
    platform::KeepToolkitSettingsUnwritten();
    const QString filter =
        QStringLiteral("All (*.bmp *.ico *.emf *.wmf);;Bitmaps (*.bmp);;Icons (*.ico);;"
                       "Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
    // The path goes in as UTF-8 and toStdString gives UTF-8 back, so a picture path is not cp1251
    // like the captions and must not go through the cp1251 helpers.
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QString::fromUtf8(initial.c_str()), filter);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

} // namespace

// One set is built on first use and shared by every dialog instance. The reference lets a caller
// assign a member, and the replacement then serves all later calls.
TForm2_Nastroy::Pickers& TForm2_Nastroy::pickers() {
    static Pickers pickers{pickColourWithQt, pickFontWithQt, pickPictureWithQt};
    return pickers;
}

std::function<int(TForm2_Nastroy&)>& TForm2_Nastroy::showModalHook() {
    static std::function<int(TForm2_Nastroy&)> hook;
    return hook;
}

// A hook that is set takes over completely, including the placing on the screen. Otherwise the
// dialog is centred by subtracting its own centre: on an available area of 1920 x 1040 at the
// origin, (959, 519) minus (180, 173) puts the corner at (779, 346).
int TForm2_Nastroy::ShowModal() {
    if (auto& hook = showModalHook()) return hook(*this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

// The target members are bound as references into own, so own and host must both outlive the
// dialog. setUpLook has to run before connectControls, because it creates the button group that is
// connected there.
TForm2_Nastroy::TForm2_Nastroy(SettingsHost& host, DialogOwnSettings& own, QWidget* owner)
    : QDialog(owner), Own(own), MishenObod(own.MishenObod), MishenCentr(own.MishenCentr),
      FileMishen(own.FileMishen), MishenTemplate(own.MishenTemplate), host_(host) {
    ui.setupUi(this);
    setUpLook();
    connectControls();
    // The box shows the acceleration in force; ticking it here changes nothing.
    const bool acceleration = host_.Settings().acceleration;
    {
        // Without the blocker the tick would run CheckBox_uscorClick and apply settings during
        // construction. Since that handler stays silent, the dependent controls are enabled or
        // disabled by hand below.
        QSignalBlocker quiet(ui.CheckBox_uscor);
        ui.CheckBox_uscor->setChecked(acceleration);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Label_min),
          static_cast<QWidget*>(ui.Edit_uscoren), static_cast<QWidget*>(ui.UpDown_uscoren)})
        w->setEnabled(acceleration);
}

// The window keeps the dialog's own settings for the exit save.
void TForm2_Nastroy::reportOwnSettings() {
    host_.ApplySettings(CurrentState());
}

// Read, edit, write back: starting from CurrentState() carries every field that edit does not
// touch through unchanged. Code that needs the outcome reads host_.Settings() again afterwards,
// since the host may adjust what it was given.
void TForm2_Nastroy::change(const std::function<void(SettingsSnapshot&)>& edit) {
    SettingsSnapshot s = CurrentState();
    edit(s);
    host_.ApplySettings(s);
}

TForm2_Nastroy::~TForm2_Nastroy() = default;

void TForm2_Nastroy::setUpLook() {
    setFixedSize(361, 347);
    setFont(look::DesignedFace(11));
    ui.PageControl1_All_Nastroy->setCurrentIndex(0);
    multilinetabs::install(ui.PageControl1_All_Nastroy);
    // The ids 0 and 1 are the values stored in SpidAccount, so they must not be renumbered: the
    // toggle handler stores the id, and RefreshSpeedPage looks the button up by it.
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
    // Only the lower limit is fixed here. The upper limits depend on the size of the text area and
    // are set by RefreshMarginsPage each time the page is refreshed.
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
    // The preview frame lies over Shape1, which fills its whole background, so the frame has to be
    // higher in the stacking order to be seen. The target picture is raised in the same way.
    ui.Bevel_pole->raise();
    ui.Image1->raise();
    // "Grubo" marks under the coarse bar and the fine bar's end labels, with the designed
    // right edge of the upper end label at x = 334.
    ui.Label_toth_mach->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TForm2_Nastroy::connectControls() {
    // valueChanged also fires when code moves the slider, so RefreshSpeedPage can set off this
    // handler. It does not fire when the value stays the same, which is what ends the exchange.
    connect(ui.TrackBar1_Grubo, &QSlider::valueChanged, this, [this] { TrackBar1_GruboChange(); });
    connect(ui.TrackBar2_tothno, &QSlider::valueChanged, this,
            [this] { TrackBar2_tothnoChange(); });
    connect(ui.CheckBox_uscor, &QCheckBox::toggled, this, [this] { CheckBox_uscorClick(); });
    ui.UpDown_uscoren->OnClick = [this](bool) { UpDown_uscorenClick(); };
    // Switching from one button to the other sends two signals, one for the button that goes off
    // and one for the button that comes on. Only the second carries the new choice.
    connect(RadioGroup1_Items, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) RadioGroup1_otobrajClick(id);
    });

    // The filter takes an amount when its box loses the focus, so a half-typed number is not
    // applied at every key.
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
    // This shares the handler of the general Defaults button, which chooses what to reset by the
    // page showing. It therefore resets the target's look only while the target page is the
    // current one.
    connect(ui.Button_MishenDefalt, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(ui.Button_FileOfMisen, &QPushButton::clicked, this,
            [this] { Button_FileOfMisenClick(); });
    // The target page shows the background colour too, but BitBtn_FonClick recolours only Shape1
    // on the margins page. Refreshing when the page comes up brings Shape2 into line.
    connect(ui.PageControl1_All_Nastroy, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui.PageControl1_All_Nastroy->widget(index) == ui.TabSheet_Mishen) RefreshTargetPage();
    });

    connect(ui.CheckBox_SaveYes, &QCheckBox::toggled, this, [this] { CheckBox_SaveYesClick(); });
    // Reacting to the ticked state alone means that unticking, by the other button or by untick(),
    // never starts a move of the stored settings.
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

    // Everything is already in force, so accepting has nothing left to write.
    connect(ui.BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ui.BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ui.BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(ui.BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

void TForm2_Nastroy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Running FormShow for those would retake the snapshot, and Cancel could no longer
    // undo the changes made before.
    if (!event->spontaneous()) FormShow();
}

void TForm2_Nastroy::FormShow() {
    // The snapshot must come first: the refreshes below move and tick controls whose handlers
    // write settings, and Cancel has to return to the state before that.
    TakeSnapshot();
    RefreshSpeedPage();
    RefreshTextPage();
    RefreshMarginsPage();
    RefreshTargetPage();
    RefreshSavingPage();
}

void TForm2_Nastroy::keyPressEvent(QKeyEvent* event) {
    // QDialog turns Escape into reject(), which in this class keeps the changes. Catching the key
    // here makes Escape act as Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog calls this for the close box. Cancel does not come through here; it calls done() itself
// with Rejected.
void TForm2_Nastroy::reject() {
    done(QDialog::Accepted);
}

bool TForm2_Nastroy::eventFilter(QObject* watched, QEvent* event) {
    // Opening a drop-down list also takes the focus from its box, with the popup reason. Taking
    // the text at that moment would apply or replace a value the user is still choosing.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ui.ComboBox_Lines) ComboBox_LinesExit();
        if (watched == ui.ComboBox_word) ComboBox_wordExit();
        if (watched == ui.ComboBox_simvol) ComboBox_simvolExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2_Nastroy::RefreshSpeedPage() {
    const int spid = host_.Settings().Spid;
    ui.TrackBar1_Grubo->setValue(speedpage::CoarsePosition(spid));
    // The fine bar spans 100 twentieths, or 5 beats per minute, to each side of this centre.
    // Coarse 500 is centred on 495 and labelled 490 to 500; coarse 2 is centred on 6 and labelled
    // 1 to 11.
    CoarseClamped = speedpage::CoarseClamped(ui.TrackBar1_Grubo->value());
    ui.Label_toth_Min->setText(QString::number(CoarseClamped - 5));
    ui.Label_toth_mach->setText(QString::number(CoarseClamped + 5));
    // The label is made exactly as wide as its text and placed back from x = 334, so its right
    // edge stays put as the number of digits changes: a text 20 pixels wide starts at 314.
    const int width =
        ui.Label_toth_mach->fontMetrics().horizontalAdvance(ui.Label_toth_mach->text());
    ui.Label_toth_mach->setGeometry(334 - width, ui.Label_toth_mach->y(), width,
                                    ui.Label_toth_mach->height());
    ShowTempoDigits();
    // The group has only the ids 0 and 1, and button() returns null for another id, so a stored
    // value outside that range is clamped before the lookup.
    RadioGroup1_Items->button(std::clamp(host_.Settings().SpidAccount, 0, 1))->setChecked(true);
    const bool on = ui.CheckBox_uscor->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Edit_uscoren),
          static_cast<QWidget*>(ui.UpDown_uscoren), static_cast<QWidget*>(ui.Label_min)})
        w->setEnabled(on);
    // While the flag is set TrackBar2_tothnoChange returns at once. Otherwise placing the bar
    // would write a tempo computed from the two bars over the stored one.
    FineChangeIgnored = true;
    ui.TrackBar2_tothno->setValue(0);
    ui.TrackBar2_tothno->setValue(
        speedpage::FinePosition(ui.TrackBar1_Grubo->value(), host_.Settings().Spid));
    FineChangeIgnored = false;
    ui.UpDown_uscoren->SetPosition(host_.Settings().accelerationInterval);
}

// The digits come from the stored Spid and not from the bars, so they show the rounding to whole
// milliseconds: Spid 983 gives 6103 hundredths and reads 061.03.
void TForm2_Nastroy::ShowTempoDigits() {
    const auto digits = speedpage::TempoDigits(host_.Settings().Spid);
    QLineEdit* boxes[] = {ui.Edit_100, ui.Edit_10, ui.Edit_1, ui.Edit_01, ui.Edit_001};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(QString::number(digits[static_cast<std::size_t>(i)]));
}

// Rounding can move the bar once more. Position 499 stores 60000 / 499 = 120, and
// CoarsePosition(120) is 500, so the refresh sets 500 and this handler runs again inside itself;
// 500 gives 120 too, and there it settles.
void TForm2_Nastroy::TrackBar1_GruboChange() {
    change([&](SettingsSnapshot& s) {
        s.Spid = speedpage::SpidFromCoarse(ui.TrackBar1_Grubo->value());
    });
    RefreshSpeedPage();
    // Every move restarts the delay of the frame redraw.
    host_.RestartMetronomeRedraw();
}

// Only the digits are updated here. A full RefreshSpeedPage would put the fine bar back to 0
// inside the scale while the user is still moving it. With coarse 60 and fine 5 the tempo is
// 1200000 / 1205 = 995.
void TForm2_Nastroy::TrackBar2_tothnoChange() {
    if (FineChangeIgnored) return;
    change([&](SettingsSnapshot& s) {
        s.Spid = speedpage::SpidFromFine(ui.TrackBar1_Grubo->value(), ui.TrackBar2_tothno->value());
    });
    ShowTempoDigits();
}

void TForm2_Nastroy::RadioGroup1_otobrajClick(int index) {
    change([&](SettingsSnapshot& s) { s.SpidAccount = index; });
}

void TForm2_Nastroy::CheckBox_uscorClick() {
    const bool on = ui.CheckBox_uscor->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Label_min),
          static_cast<QWidget*>(ui.Edit_uscoren), static_cast<QWidget*>(ui.UpDown_uscoren)})
        w->setEnabled(on);
    change([&](SettingsSnapshot& s) { s.acceleration = on; });
}

void TForm2_Nastroy::UpDown_uscorenClick() {
    change([&](SettingsSnapshot& s) { s.accelerationInterval = ui.UpDown_uscoren->Position(); });
}

void TForm2_Nastroy::RefreshTextPage() {
    const SettingsSnapshot now = host_.Settings();
    setComboContent(ui.ComboBox_Lines,
                    textamount::LinesBox(now.LinesT, host_.TextArea().LinesFit, Rus().LinesAuto));
    setComboContent(ui.ComboBox_word, textamount::WordsBox(now.WordsT, Rus().WordsAuto));
    setComboContent(ui.ComboBox_simvol, textamount::CharsBox(now.SimvolT, Rus().CharsAuto));
}

// Leaving a text-amount box: a value is taken, anything else puts the current one back.
void TForm2_Nastroy::takeAmount(QComboBox* box, int SettingsSnapshot::*field,
                                const std::string& autoText) {
    // An empty optional means the text is neither a usable amount nor accepted as the automatic
    // wording. Then nothing is applied and the box gets the stored number back.
    const auto value = textamount::ValueOfText(cp1251::fromQString(box->currentText()), autoText);
    if (!value) {
        box->setEditText(QString::number(host_.Settings().*field));
        return;
    }
    change([&](SettingsSnapshot& s) { s.*field = *value; });
}

void TForm2_Nastroy::ComboBox_LinesExit() {
    takeAmount(ui.ComboBox_Lines, &SettingsSnapshot::LinesT, Rus().LinesAuto);
}

void TForm2_Nastroy::ComboBox_wordExit() {
    takeAmount(ui.ComboBox_word, &SettingsSnapshot::WordsT, Rus().WordsAuto);
}

void TForm2_Nastroy::ComboBox_simvolExit() {
    takeAmount(ui.ComboBox_simvol, &SettingsSnapshot::SimvolT, Rus().CharsAuto);
}

// Also serves the Defaults button on the text page. The boxes are filled again afterwards because
// their texts do not follow the settings by themselves.
void TForm2_Nastroy::Button_MaxTextClick() {
    const StoredSettings& d = settingstable::DefaultSettings();
    change([&](SettingsSnapshot& s) {
        s.WordsT = d.WordsT;
        s.LinesT = d.LinesT;
        s.SimvolT = d.SimvolT;
    });
    RefreshTextPage();
}

void TForm2_Nastroy::fillShape(QWidget* shape, TColor colour) {
    // A child widget does not paint its own background by default, so without this the Window
    // colour would not show. WindowText gets the same colour, so anything drawn with it blends
    // into the fill.
    shape->setAutoFillBackground(true);
    QPalette pal = shape->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    pal.setColor(QPalette::WindowText, toQColor(colour));
    shape->setPalette(pal);
}

void TForm2_Nastroy::RefreshMarginsPage() {
    const TextAreaGeometry& area = host_.TextArea();
    const auto limits = marginspreview::MarginLimits(area.AreaRight, area.AreaBottom);
    const SettingsSnapshot now = host_.Settings();
    // The arrows hold 16-bit positions.
    auto set = [](TUpDown* updown, int max, int position) {
        // The limit is set before the position, so the position never meets the limit of an
        // earlier text area. A negative limit would become 0, and 40000 would become 32767.
        updown->SetMax(std::clamp(max, 0, 32767));
        updown->SetPosition(position);
    };
    set(ui.UpDownTopPole, limits.topBottom, now.Margins.Top);
    set(ui.UpDownButtonPole, limits.topBottom, now.Margins.Bottom);
    set(ui.UpDownLeftPole, limits.leftRight, now.Margins.Left);
    set(ui.UpDownReitPole, limits.leftRight, now.Margins.Rait);
    set(ui.UpDown_Interval, limits.interval, now.Margins.Interval);
    fillShape(ui.Shape1, now.Color);
    drawMarginsPreview(now);
}

void TForm2_Nastroy::DrawMarginsPreview() {
    drawMarginsPreview(host_.Settings());
}

// Takes the settings as a parameter so that setMargin can show a margin before it is applied.
// DrawMarginsPreview passes the settings in force.
void TForm2_Nastroy::drawMarginsPreview(const SettingsSnapshot& m) {
    const QRect s = ui.Shape1->geometry();
    const TextAreaGeometry& area = host_.TextArea();
    const auto frame = marginspreview::Frame(
        area.AreaWidth, area.AreaHeight, {s.x(), s.y(), s.width(), s.height()},
        {m.Margins.Top, m.Margins.Bottom, m.Margins.Left, m.Margins.Rait});
    // Margins that together exceed the text area can leave a negative size; it is cut to 0, so the
    // frame collapses and is not turned inside out.
    ui.Bevel_pole->setGeometry(frame.left, frame.top, std::max(0, frame.width),
                               std::max(0, frame.height));
}

void TForm2_Nastroy::UpDownTopPoleClick() {
    setMargin(&TextMargins::Top, ui.UpDownTopPole->Position());
}

void TForm2_Nastroy::UpDownButtonPoleClick() {
    setMargin(&TextMargins::Bottom, ui.UpDownButtonPole->Position());
}

void TForm2_Nastroy::UpDownLeftPoleClick() {
    setMargin(&TextMargins::Left, ui.UpDownLeftPole->Position());
}

void TForm2_Nastroy::UpDownReitPoleClick() {
    setMargin(&TextMargins::Rait, ui.UpDownReitPole->Position());
}

// The preview shows the margin as set; laying the text area out again may then narrow it.
void TForm2_Nastroy::setMargin(int TextMargins::*margin, int position) {
    SettingsSnapshot s = CurrentState();
    s.Margins.*margin = position;
    drawMarginsPreview(s);
    host_.ApplySettings(s);
}

void TForm2_Nastroy::UpDown_IntervalClick() {
    change([&](SettingsSnapshot& s) { s.Margins.Interval = ui.UpDown_Interval->Position(); });
}

void TForm2_Nastroy::BitBtn_FonClick() {
    const auto chosen = pickers().Colour(this, host_.Settings().Color);
    if (!chosen) return;
    // The colour is applied before the comparison below and stays applied when it equals the text
    // colour: the warning informs the user and undoes nothing.
    change([&](SettingsSnapshot& s) { s.Color = *chosen; });
    fillShape(ui.Shape1, *chosen);
    const SettingsSnapshot now = host_.Settings();
    if (now.Color == now.Font.Color)
        showWarning(text1251("Выбранный цвет фона совпадает с цветом текста. Для нормальной "
                             "работы вам необходимо изменить цвет, либо шрифта, либо вновь фона"));
}

void TForm2_Nastroy::BitBtn_FontClick() {
    const auto chosen = pickers().Font(this, host_.Settings().Font);
    if (!chosen) return;
    change([&](SettingsSnapshot& s) { s.Font = *chosen; });
    // The settings are read back from the host, so the comparison uses the colours in force and
    // not the picked font alone. BitBtn_FonClick makes the same check from the other side.
    const SettingsSnapshot now = host_.Settings();
    if (now.Color == now.Font.Color)
        showWarning(text1251("Выбранный цвет текста совпадает с цветом фона. Для нормальной "
                             "работы вам необходимо изменить цвет, либо фона, либо вновь шрифта"));
}

void TForm2_Nastroy::BitBtn_MiisenClick() {
    ui.PageControl1_All_Nastroy->setCurrentWidget(ui.TabSheet_Mishen);
}

void TForm2_Nastroy::RefreshTargetPage() {
    fillShape(ui.Shape2, host_.Settings().Color);
    ui.Image1->SetPicture(host_.TargetImage().Picture());
    // An empty path stands for the built-in picture. Only that one is recoloured from the rim and
    // centre colours, so the two colour buttons are hidden while a picture file is in use.
    const bool builtIn = FileMishen.empty();
    ui.Button_ColorMishen->setVisible(builtIn);
    ui.Button_ColorCant->setVisible(builtIn);
    // The button is enabled only when there is something to reset: a picture file has been chosen,
    // or the colours differ from the default look.
    ui.Button_MishenDefalt->setEnabled(!builtIn ||
                                       !targetpicture::IsDefaultLook(MishenObod, MishenCentr));
}

// Call this after changing MishenObod, MishenCentr or FileMishen. They refer into Own, so the new
// values are already there when the picture is made again, and reportOwnSettings then passes them
// to the window.
void TForm2_Nastroy::RecolourTarget() {
    Own.RecolourTargetPicture();
    reportOwnSettings();
}

void TForm2_Nastroy::Button_ColorMishenClick(QPushButton* sender) {
    // One handler serves both colour buttons: the sender decides whether the rim or the centre
    // colour is offered as the initial colour and then overwritten. A cancelled dialog leaves both
    // as they were.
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
    // The host supplies the base, and the fields this dialog holds itself are laid over it: the
    // target's look from Own and the storage choice from the radio buttons.
    parametr p = host_.Settings();
    p.MishenObod = MishenObod;
    p.MishenCentr = MishenCentr;
    p.FileMishen = FileMishen;
    p.Reestr = ui.RadioButtonReestr->isChecked();
    p.INI = ui.RadioButtonINI->isChecked();
    return p;
}

void TForm2_Nastroy::TakeSnapshot() {
    Parametr = CurrentState();
    // At this point the radio buttons have not been refreshed yet, so the values CurrentState()
    // read from them may be stale. The storage in force is asked directly.
    Parametr.Reestr = storeIsRegistry();
    Parametr.INI = storeIsIni();
}

SettingsPage TForm2_Nastroy::ShowingPage() const {
    QWidget* page = ui.PageControl1_All_Nastroy->currentWidget();
    if (page == ui.TabSheet2_Texst_Format) return SettingsPage::TextAmount;
    if (page == ui.TabSheet3_PoleFormat) return SettingsPage::Margins;
    if (page == ui.TabSheet_Mishen) return SettingsPage::Target;
    if (page == ui.TabSheet4_Save) return SettingsPage::Saving;
    // The speed page is the fallback, so a tab not listed above is handled as the speed page by
    // Apply and Defaults.
    return SettingsPage::Speed;
}

void TForm2_Nastroy::BitBtn2Click() {
    // A value still being typed is taken first, as leaving its box takes it, so that the
    // restore below undoes it too; otherwise the box would take it when the closing dialog
    // takes its focus away, after the restore.
    if (QWidget* focus = focusWidget()) focus->clearFocus();
    const parametr& p = Parametr;
    // The box runs its handler when its state changes, which keeps the countdown's rest.
    ui.CheckBox_uscor->setChecked(p.acceleration);
    // These must be restored before RecolourTarget below: it reports through CurrentState(), which
    // reads them, and would otherwise hand the edited look back to the window.
    MishenObod = p.MishenObod;
    MishenCentr = p.MishenCentr;
    FileMishen = p.FileMishen;
    // The storage flags follow the storage choice restored below.
    parametr back = p;
    const parametr now = host_.Settings();
    back.SaveReestr = now.SaveReestr;
    back.SaveINI = now.SaveINI;
    host_.ApplySettings(back);
    RecolourTarget();
    // A button that becomes ticked moves the stored settings back where they were.
    if (p.Reestr)
        ui.RadioButtonReestr->setChecked(true);
    else
        untick(ui.RadioButtonReestr);
    // Ticking runs RadioButtonINIClick, which does nothing when the INI storage is already in
    // force. If the dialog opened with no storage, both buttons end up unticked.
    if (p.INI)
        ui.RadioButtonINI->setChecked(true);
    else
        untick(ui.RadioButtonINI);
    // Calls done() directly, because reject() is overridden to report Accepted.
    done(QDialog::Rejected);
}

void TForm2_Nastroy::BitBtn3Click() {
    // The changes are in force already, so applying only moves the point Cancel returns to, and
    // only for the page showing. Changes on the other pages can still be cancelled.
    ApplyPage(Parametr, CurrentState(), ShowingPage());
}

void TForm2_Nastroy::BitBtn4Click() {
    const StoredSettings& d = settingstable::DefaultSettings();
    switch (ShowingPage()) {
    case SettingsPage::Speed: {
        // If the tick changes, its handler runs first and enables or disables the interval
        // controls. The edit below then writes all four speed settings together, and the refresh
        // shows them.
        ui.CheckBox_uscor->setChecked(d.acceleration);
        change([&](SettingsSnapshot& s) {
            s.accelerationInterval = d.accelerationInterval;
            s.acceleration = d.acceleration;
            s.Spid = d.Spid;
            s.SpidAccount = d.SpidAccount;
        });
        RefreshSpeedPage();
        break;
    }
    case SettingsPage::TextAmount:
        Button_MaxTextClick();
        break;
    case SettingsPage::Margins: {
        change([&](SettingsSnapshot& s) {
            s.Font = settingstable::FontOf(d);
            s.Color = d.FonColor;
            s.Margins = settingstable::MarginsOf(d);
        });
        RefreshMarginsPage();
        break;
    }
    case SettingsPage::Target:
        MishenObod = d.MishenObod;
        MishenCentr = d.MishenCentr;
        FileMishen = d.FileMishen;
        RecolourTarget();
        ui.Image1->SetPicture(host_.TargetImage().Picture());
        ui.Button_MishenDefalt->setEnabled(false);
        ui.Button_ColorMishen->setVisible(true);
        ui.Button_ColorCant->setVisible(true);
        break;
    case SettingsPage::Saving:
        change([&](SettingsSnapshot& s) {
            s.SaveStat = d.SaveStat;
            s.SaveSize = d.SaveSize;
            s.SaveINI = d.SaveINI;
            s.FileString = d.FileString;
        });
        // Unless it is ticked already, this runs RadioButtonINIClick, which tests the place and
        // moves the stored settings. That can fail and put the buttons back, so the page is
        // refreshed only afterwards.
        ui.RadioButtonINI->setChecked(true);
        RefreshSavingPage();
        break;
    }
}

void TForm2_Nastroy::RefreshSavingPage() {
    const SettingsSnapshot now = host_.Settings();
    ui.CheckBox_SaveYes->setChecked(now.SaveStat);
    // The ticks follow the storage in force, so the handlers they run find nothing to switch and
    // return early. With no storage neither button is ticked, and there is nothing for the delete
    // button to clear.
    if (storeIsRegistry()) {
        ui.RadioButtonReestr->setChecked(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus().ClearRegCaption));
    } else if (storePlace().Saves()) {
        ui.RadioButtonINI->setChecked(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus().ClearIniCaption));
    } else {
        untick(ui.RadioButtonINI);
        untick(ui.RadioButtonReestr);
        ui.Button_DeleteInf->setEnabled(false);
    }
    ui.UpDown_FileMenu->SetPosition(now.FileString);
    ui.CheckBox_SaveParamEcran->setChecked(now.SaveSize);
    ui.CheckBox_Open->setChecked(now.OpenStartFile);
    // The refresh only ever disables these controls. Enabling them is left to
    // CheckBox_SaveYesClick, which runs when the box is ticked again.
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
    change([&](SettingsSnapshot& s) { s.SaveStat = on; });
    if (on) {
        setUpEnabled(true);
    } else {
        RefreshSavingPage();
        // This has to follow RefreshSavingPage, which sets the arrows from the stored FileString.
        // The stored number is zeroed as well, so ticking the box again does not bring the old one
        // back.
        ui.UpDown_FileMenu->SetPosition(0);
        change([](SettingsSnapshot& s) { s.FileString = 0; });
        if (saveHintShown_) platform::ShowMessage(Rus().MsgSaveOffHint);
    }
    saveHintShown_ = true;
}

void TForm2_Nastroy::UpDown_FileMenuClick() {
    change([&](SettingsSnapshot& s) { s.FileString = ui.UpDown_FileMenu->Position(); });
}

void TForm2_Nastroy::CheckBox_SaveParamEcranClick() {
    change([&](SettingsSnapshot& s) { s.SaveSize = ui.CheckBox_SaveParamEcran->isChecked(); });
}

void TForm2_Nastroy::CheckBox_OpenClick() {
    change([&](SettingsSnapshot& s) { s.OpenStartFile = ui.CheckBox_Open->isChecked(); });
}

void TForm2_Nastroy::Button_DeleteInfClick() {
    // The store is emptied before the host is told, so the host hears of it once it has happened.
    // The history is a separate question, put to the user after the message.
    ClearStoredSettings(storePlace());
    host_.StoredSettingsCleared();
    platform::ShowMessage(storeIsRegistry() ? Rus().MsgRegDeleting : Rus().MsgIniDeleting);
    host_.OfferToClearHistory();
}

// A failed switch shows its message once and leaves the buttons showing the storage in
// force (the toolkit sends no second click when the focus returns after the message).
void TForm2_Nastroy::RadioButtonINIClick() {
    // The page refresh and a failed switch to the registry tick this button just to show the
    // storage in force. Returning here keeps them from moving the settings again.
    if (storeIsIni() && ui.RadioButtonINI->isChecked()) return;
    // The second test runs only if the first one fails, and either success is enough. Nothing is
    // changed or moved before a test has succeeded.
    if (TestIniPlace(storePlace(), true) || TestIniPlace(storePlace(), false)) {
        change([](SettingsSnapshot& s) {
            s.SaveReestr = false;
            s.SaveINI = true;
        });
        MoveSettingsToIni(storePlace());
        ui.Button_DeleteInf->setEnabled(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus().ClearIniCaption));
        return;
    }
    untick(ui.RadioButtonINI);
    // The registry button is ticked again only if the registry really is in force; its handler
    // then returns at once. With no storage both buttons stay unticked.
    if (storeIsRegistry()) ui.RadioButtonReestr->setChecked(true);
    platform::messages().show(Rus().MsgIniImpossible, platform::MsgKind::Warning);
}

void TForm2_Nastroy::RadioButtonReestrClick() {
    // Mirrors RadioButtonINIClick: a tick that only reflects the registry already in use must not
    // start another move.
    if (storeIsRegistry() && ui.RadioButtonReestr->isChecked()) return;
    if (TestRegistryPlace()) {
        change([](SettingsSnapshot& s) {
            s.SaveReestr = true;
            s.SaveINI = false;
        });
        MoveSettingsToRegistry(storePlace());
        ui.Button_DeleteInf->setEnabled(true);
        ui.Button_DeleteInf->setText(cp1251::toQString(Rus().ClearRegCaption));
        return;
    }
    untick(ui.RadioButtonReestr);
    if (storeIsIni()) ui.RadioButtonINI->setChecked(true);
    platform::messages().show(Rus().MsgRegImpossible, platform::MsgKind::Warning);
}

// The page must be one of the dialog's tabs, otherwise every tab would be hidden. All tabs should
// be visible on entry, because the loop after ShowModal makes each of the others visible without
// regard to its earlier state.
int TForm2_Nastroy::ShowModalWithOnly(QWidget* page) {
    QTabWidget* tabs = ui.PageControl1_All_Nastroy;
    std::vector<QWidget*> others;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i) != page) others.push_back(tabs->widget(i));
    // Hiding the current tab makes Qt select one that is still visible, so the given page becomes
    // the current one and Apply and Defaults act on it.
    for (QWidget* other : others)
        tabs->setTabVisible(tabs->indexOf(other), false);
    multilinetabs::update(tabs);
    const int result = ShowModal();
    for (QWidget* other : others)
        tabs->setTabVisible(tabs->indexOf(other), true);
    multilinetabs::update(tabs);
    return result;
}
