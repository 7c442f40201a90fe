/*
 * Builds a fixed-size dialog that shows a read-only help text, a check box and an OK button, and
 * runs it modally. The constructor makes the widgets once, so the check box keeps its state
 * between openings of the same object. ShowModal rewinds the text and then hands over either to a
 * replaceable hook or to Qt's own modal loop.
 */
#include "app/TFormStartInfo.h"

#include "platform/Anchors.h"
#include "platform/TColor.h"
#include "platform/Utf8.h"
#include "platform/WidgetLook.h"

#include <QScrollBar>
#include <QTextCursor>

// Adjacent literals join with nothing between them, so the space at each break must stay inside
// the quotes.
const char* const kStartInfoText =
    "\tПрограмма предназначена для чтения текстов с фиксацией взгляда на начале и на конце "
    "каждой строки в такт метроному.\n"
    "\tКак это работает: на каждом втором ударе метронома мишень-подсветка ставится в начало "
    "строки, и читающий фиксирует там взгляд; со следующим ударом взгляд пробегает строку до "
    "её конца, куда перемещается мишень, а с очередным ударом возвращается к началу следующей "
    "строки. Так чтение ритмично следует за мишенью, и внимание не отвлекается от текста.\n"
    "\tТексты лучше всего читать так при длине строки от 30 до 40 знаков; примерно столько "
    "программа показывает в окне при первом запуске (такую ширину часто имеют газетные и "
    "журнальные колонки).\n"
    "\tЧастота ударов метронома, а вместе с ней и скорость показа текста, меняется "
    "перетаскиванием мышью грузика метронома; грузик может откликаться с небольшой "
    "задержкой.\n"
    "\tВ основу программы положено одно из упражнений методики быстрого чтения, которая "
    "публиковалась в виде серии газетных статей.";

// Text only: nothing here binds these keys, so a changed shortcut needs its wording changed here
// too.
const char* const kKeysText =
    "\tКлавиши: Пробел — старт и стоп; Стрелка вверх и Стрелка вниз — темп на один удар в "
    "минуту быстрее и медленнее (с Shift — на десять); Home — к началу текста; PgDn и PgUp — "
    "экран вперёд и назад, пока чтение остановлено; F11 — во весь экран и обратно, Esc — "
    "выйти из полноэкранного режима; Ctrl+O — открыть файл; Ctrl+V — читать из буфера.";

TFormStartInfo::TFormStartInfo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormStartInfo"));
    setWindowTitle(utf("Назначение программы \"Ворналет // Vornalet //\""));
    setFixedSize(536, 348);
    setFont(look::DesignedFace(11));
    look::FillBackground(this, clBtnFace);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(48, 32, 441, 233);
    Memo1->setReadOnly(true);
    // Base is the colour behind the text, so the memo blends into the dialog instead of looking
    // like an input field.
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, toQColor(clBtnFace));
    Memo1->setPalette(memo);
    // The first text has no newline at its end; the one added here lets the keys start their own
    // paragraph.
    Memo1->setPlainText(utf(kStartInfoText) + QLatin1Char('\n') + utf(kKeysText));
    // Measured in the font set on the dialog above: with a space 3 pixels wide, a paragraph's
    // leading tab indents it by 12.
    Memo1->setTabStopDistance(4 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    look::WindowsScrollBars(Memo1);

    CheckBox_SaveViewStartInfForm = new QCheckBox(this);
    CheckBox_SaveViewStartInfForm->setObjectName(QStringLiteral("CheckBox_SaveViewStartInfForm"));
    CheckBox_SaveViewStartInfForm->setGeometry(24, 296, 329, 17);
    CheckBox_SaveViewStartInfForm->setText(utf("Показывать это окно при каждом запуске программы"));
    CheckBox_SaveViewStartInfForm->setChecked(true);
    CheckBox_SaveViewStartInfForm->setProperty("anchors", QStringLiteral("left,right,bottom"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(440, 296, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn1->setProperty("anchors", QStringLiteral("right,bottom"));
    // Ends exec() with Accepted, which is 1; closing with Esc gives Rejected, 0.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Repeats the fixed size above, for which the children's places are given; change both
    // together.
    anchors::install(this, QSize(536, 348));
}

TFormStartInfo::~TFormStartInfo() = default;

// One hook serves the whole program, returned by reference so that callers can assign it; it
// starts empty.
std::function<int(TFormStartInfo&)>& TFormStartInfo::showModalHook() {
    static std::function<int(TFormStartInfo&)> hook;
    return hook;
}

int TFormStartInfo::ShowModal() {
    // Every opening shows the text from its start, wherever it was left.
    Memo1->moveCursor(QTextCursor::Start);
    // The view can be scrolled without moving the text cursor, so the bar is reset as well.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->minimum());
    // A set hook replaces exec() and its number becomes the result.
    return showModalHook() ? showModalHook()(*this) : exec();
}
