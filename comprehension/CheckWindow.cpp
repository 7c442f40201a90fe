/*
 * Asks the items of a check one by one in a modal dialog and then shows the score. A click or a
 * digit key ends in Choose, which stores the answer, moves current_ on and calls showItem again
 * or, after the last item, showResult. Whether the result is showing is not stored but follows
 * from current_ having reached the item count, so chosen_ and current_ must grow together. Both
 * pages take their height from neededHeight, which measures the page showing, so a page has to be
 * filled and made current before the window is resized.
 */
#include "comprehension/CheckWindow.h"

#include "platform/Cp1251.h"
#include "platform/ScreenFit.h"
#include "platform/Utf8.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace comprehension {

namespace {

// Wide enough for a sentence of about a dozen words a line.
constexpr int kDesignedWidth = 620;
// A word longer than this many characters gets places to break at, so a sentence holding
// one (a long number, an address) still wraps within the window.
constexpr int kLongWord = 24;

// text with a zero-width space after every kLongWord characters of a run without spaces.
QString Breakable(const QString& text) {
    QString out;
    // Room for one break per kLongWord characters, the most that can be added.
    out.reserve(text.size() + text.size() / kLongWord);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        // The count starts again after each break, so a number of 50 digits gets breaks after its
        // 24th and 48th digit.
        if (run == kLongWord) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

// What a screen reader says for the blank of a cloze sentence.
QString Spoken(const QString& prompt) {
    // Replaces the row of underscores with a word that can be spoken. It is given the prompt
    // without the breaks of Breakable, so no zero-width spaces reach the accessible texts.
    return QString(prompt).replace(cp1251::toQString(Blank), utf("(пропуск)"));
}

// Plain text is set because the labels also show sentences of the document: a «<» or a tag in one
// must appear as written and not be taken for markup.
QLabel* Wrapping(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont Scaled(QFont font, double factor, bool bold = false) {
    // Qt gives a point size of -1 for a font set in pixels; such a font is scaled by its pixel
    // size, rounded to a whole pixel.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * factor)));
    font.setBold(bold);
    return font;
}

} // namespace

// Two decimals are kept even when they are zeros: 0.8 gives «0,80».
QString KText(double k) {
    return QString::number(k, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString SpeedText(double wordsPerMinute) {
    return QString::number(std::llround(std::max(wordsPerMinute, 0.0)));
}

// Builds both pages once; showItem and showResult later only refill them.
CheckWindow::CheckWindow(std::vector<Item> items, double wordsPerMinute, Answered answered,
                         QWidget* parent)
    : QDialog(parent), items_(std::move(items)), wordsPerMinute_(wordsPerMinute),
      answered_(std::move(answered)) {
    setWindowTitle(utf("Проверка понимания"));
    setModal(true);
    // No help button in the title; the keys are said on the page.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The page of an item: which one, the question, the sentence, the choices.
    auto* itemPage = new QWidget;
    counter_ = Wrapping(itemPage);
    question_ = Wrapping(itemPage);
    question_->setFont(Scaled(font(), 1.1, true));
    // Made without a parent, since setWidget below hands the label to the scroll area, which then
    // owns it.
    sentence_ = Wrapping(nullptr);
    sentence_->setFont(Scaled(font(), 1.25));
    sentence_->setMargin(10);
    sentence_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sentence_->setAccessibleName(utf("Предложение"));
    // A sentence taller than the screen has room for scrolls within its frame.
    sentenceArea_ = new QScrollArea(itemPage);
    sentenceArea_->setWidget(sentence_);
    sentenceArea_->setWidgetResizable(true);
    sentenceArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sentenceArea_->setFrameShape(QFrame::StyledPanel);
    sentenceArea_->setAccessibleName(utf("Предложение"));
    auto* itemLayout = new QVBoxLayout(itemPage);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(counter_);
    itemLayout->addWidget(question_);
    itemLayout->addWidget(sentenceArea_);
    for (int i = 0; i < kMaxChoices; ++i) {
        choices_[i] = new QPushButton(itemPage);
        choices_[i]->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
        choices_[i]->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 10px;"));
        // Each button carries its own index, so a click takes the same way as the digit key.
        connect(choices_[i], &QPushButton::clicked, this, [this, i] { Choose(i); });
        itemLayout->addWidget(choices_[i]);
    }
    keysHint_ = Wrapping(itemPage);
    skip_ = new QPushButton(utf("Пропустить проверку"), itemPage);
    skip_->setObjectName(QStringLiteral("SkipCheck"));
    skip_->setAccessibleName(utf("Пропустить проверку"));
    skip_->setAccessibleDescription(utf("Закрывает проверку без оценки (Esc)"));
    // Buttons in a dialog are auto-default unless told otherwise; without this Enter could settle
    // on skipping.
    skip_->setAutoDefault(false);
    connect(skip_, &QPushButton::clicked, this, &CheckWindow::reject);
    auto* skipRow = new QHBoxLayout;
    skipRow->addWidget(keysHint_, 1);
    skipRow->addWidget(skip_, 0, Qt::AlignBottom);
    itemLayout->addSpacing(6);
    itemLayout->addLayout(skipRow);
    itemLayout->addStretch();

    // The page of the result.
    auto* resultPage = new QWidget;
    auto* heading = Wrapping(resultPage);
    heading->setText(utf("Проверка окончена"));
    heading->setFont(Scaled(font(), 1.1, true));
    rightLine_ = Wrapping(resultPage);
    kLine_ = Wrapping(resultPage);
    speedLine_ = Wrapping(resultPage);
    tempoLine_ = Wrapping(resultPage);
    for (QLabel* line : {rightLine_, kLine_, speedLine_, tempoLine_})
        line->setFont(Scaled(font(), 1.15));
    close_ = new QPushButton(utf("Закрыть"), resultPage);
    close_->setObjectName(QStringLiteral("CloseCheck"));
    close_->setAccessibleName(utf("Закрыть"));
    close_->setAccessibleDescription(utf("Закрывает результат проверки (Enter или Esc)"));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close_);
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(heading);
    resultLayout->addSpacing(6);
    resultLayout->addWidget(rightLine_);
    resultLayout->addWidget(kLine_);
    resultLayout->addWidget(speedLine_);
    resultLayout->addWidget(tempoLine_);
    resultLayout->addStretch();
    resultLayout->addLayout(closeRow);

    // The order of adding matters: setCurrentIndex(0) means the item page and setCurrentIndex(1)
    // the result page.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(itemPage);
    pages_->addWidget(resultPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(pages_);

    // The width stays while the pages change; the height follows the longest page.
    setFixedWidth(pageWidth());
    chosen_.reserve(items_.size());
    // With no items the result is due at once, so answered_ is then called from within this
    // constructor.
    if (items_.empty())
        showResult();
    else
        showItem();
}

int CheckWindow::pageWidth() const {
    return std::min(kDesignedWidth, screenfit::Room(this).width());
}

QPushButton* CheckWindow::ChoiceButton(int index) const {
    return index >= 0 && index < kMaxChoices ? choices_[index] : nullptr;
}

// Needs current_ to be below the item count, which the constructor and Choose check before
// calling.
void CheckWindow::showItem() {
    const Item& item = items_[current_];
    const int count = static_cast<int>(items_.size());
    counter_->setText(utf("Вопрос %1 из %2").arg(current_ + 1).arg(count));
    const bool cloze = item.kind == ItemKind::Cloze;
    question_->setText(cloze ? utf("Какое слово пропущено?")
                             : cp1251::toQString(RecognitionQuestion()));
    const QString prompt = cp1251::toQString(item.prompt);
    sentence_->setText(Breakable(prompt));
    sentence_->setAccessibleDescription(Spoken(prompt));

    // A button's text is cut with an ellipsis only when a choice is wider than the page;
    // its accessible name always holds the whole choice.
    const int room = pageWidth() - 80;
    const QString context = counter_->text() + QStringLiteral(". ") + question_->text() +
                            QStringLiteral(" ") + Spoken(prompt);
    // The four buttons are used again for every item; a recognition item fills two and hides the
    // others.
    for (int i = 0; i < kMaxChoices; ++i) {
        QPushButton* button = choices_[i];
        const bool used = i < static_cast<int>(item.choices.size());
        button->setVisible(used);
        if (!used) continue;
        const QString choice = cp1251::toQString(item.choices[i]);
        // The choice is put in last, so a percent sign followed by a digit inside it is not taken
        // for a place to fill.
        const QString shown = QStringLiteral("%1.  %2").arg(i + 1).arg(choice);
        // Ampersands are doubled because a button reads a single one as a shortcut mark. This
        // comes after the cut, so the width is measured on the text as shown and a pair cannot be
        // split.
        button->setText(
            button->fontMetrics().elidedText(shown, Qt::ElideRight, room).replace('&', "&&"));
        button->setAccessibleName(utf("Ответ %1: %2").arg(i + 1).arg(choice));
        button->setAccessibleDescription(context);
        button->setToolTip(choice);
    }
    keysHint_->setText(cloze ? utf("Клавиши 1–4 выбирают ответ, Esc пропускает проверку.")
                             : utf("1 — «Да», 2 — «Нет», Esc пропускает проверку."));
    // The page must be current before fitSentence, as neededHeight measures the page showing.
    pages_->setCurrentIndex(0);
    choices_[0]->setFocus();
    fitSentence();
}

// Works in two steps: the frame gets the sentence's full height, then the height by which the
// window exceeds the screen is taken off it. A frame of 600 in a window 250 too tall becomes 350,
// but it does not go below three lines of text.
void CheckWindow::fitSentence() {
    const int frame = 2 * sentenceArea_->frameWidth();
    const QMargins outer = layout()->contentsMargins();
    // The label's height depends on its width, so the layout's margins and the frame on both sides
    // come off the page width first.
    const int whole =
        sentence_->heightForWidth(pageWidth() - outer.left() - outer.right() - frame) + frame;
    sentenceArea_->setFixedHeight(whole);
    // Taller than the screen: the sentence gives up what is too much and scrolls.
    const int over = neededHeight() - screenfit::Room(this).height();
    const bool scrolls = over > 0;
    if (scrolls)
        sentenceArea_->setFixedHeight(
            std::max(whole - over, 3 * sentence_->fontMetrics().lineSpacing()));
    // The height is measured again here, since the frame may have shrunk since the last call.
    resize(pageWidth(), neededHeight());
    sentenceArea_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    // Reached by Tab only when there is something to scroll.
    sentenceArea_->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    // The area is shared by the items, so a scroll position left by the previous sentence would
    // hide the start of this one.
    sentenceArea_->verticalScrollBar()->setValue(0);
    keepOnScreen();
}

int CheckWindow::neededHeight() const {
    // The hints of the page and of the stack are cached until the event loop would lay them
    // out again: renew them now.
    pages_->currentWidget()->updateGeometry();
    pages_->updateGeometry();
    QLayout* whole = layout();
    // Makes the layout take in the renewed hints at once, before its height is asked for.
    whole->activate();
    // Wrapped labels make the height depend on the width; the plain size hint could belong to
    // another width.
    return whole->hasHeightForWidth() ? whole->totalHeightForWidth(pageWidth())
                                      : whole->totalSizeHint().height();
}

void CheckWindow::keepOnScreen() {
    // Before the window is shown its frame is not known; showEvent fits the sentence again then.
    if (!isVisible() || !screen()) return;
    const QRect available = screen()->availableGeometry();
    const QRect outer = frameGeometry();
    // Moves up by just the overlap: a bottom edge at 1100 over a limit of 1039 lifts the window by
    // 61. The top edge is held at the top of the free area, so the title stays in reach.
    if (outer.bottom() > available.bottom())
        move(x(), std::max(available.top(), y() - (outer.bottom() - available.bottom())));
}

void CheckWindow::showResult() {
    const int total = static_cast<int>(items_.size());
    // The score is stored before answered_ runs, so Result() already holds it during the call.
    score_ = ScoreOf(RightAnswers(items_, chosen_), total, wordsPerMinute_);
    const std::string tempo = answered_ ? answered_(*score_) : std::string();

    rightLine_->setText(utf("Правильных ответов: %1 из %2").arg(score_->right).arg(total));
    kLine_->setText(utf("Коэффициент понимания K = %1").arg(KText(score_->k)));
    speedLine_->setText(utf("Эффективная скорость: %1 слов/мин (%2 слов/мин × K)")
                            .arg(SpeedText(score_->effectiveWpm), SpeedText(wordsPerMinute_)));
    tempoLine_->setText(cp1251::toQString(tempo));
    tempoLine_->setVisible(!tempo.empty());
    // The focus lands on this button, so its description carries the whole result for a screen
    // reader.
    close_->setAccessibleDescription(
        utf("Закрывает результат проверки (Enter или Esc). ") + rightLine_->text() +
        QStringLiteral(". ") + kLine_->text() + QStringLiteral(". ") + speedLine_->text() +
        (tempo.empty() ? QString() : QStringLiteral(". ") + tempoLine_->text()));
    pages_->setCurrentIndex(1);
    close_->setDefault(true);
    close_->setFocus();
    resize(pageWidth(), neededHeight());
    keepOnScreen();
}

void CheckWindow::Choose(int index) {
    // Answers after the last item or after a skip are dropped, so chosen_ never outgrows items_.
    if (ShowingResult() || skipped_) return;
    // Key 3 or 4 on an item with two choices ends here and the item stays.
    if (index < 0 || index >= static_cast<int>(items_[current_].choices.size())) return;
    chosen_.push_back(index);
    // Moved on before the test: after the third of three answers current_ is 3 and ShowingResult()
    // turns true.
    ++current_;
    if (ShowingResult())
        showResult();
    else
        showItem();
}

void CheckWindow::reject() {
    // The result is already recorded by now, so closing its page counts as accepted and not as a
    // skip.
    if (ShowingResult()) {
        accept();
        return;
    }
    // Set before the base class closes the dialog, so whoever hears of the closing already sees
    // Skipped() as true.
    skipped_ = true;
    QDialog::reject();
}

void CheckWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a shown window knows the frame the window manager gives it.
    if (!ShowingResult()) fitSentence();
}

void CheckWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that its digits work too; with Ctrl, Alt or Shift held the
    // key goes on to QDialog.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() >= Qt::Key_1 && event->key() < Qt::Key_1 + kMaxChoices) {
        // Qt's digit key codes follow one another, so key 3 gives index 2. On the result page the
        // digits are swallowed without effect.
        if (!ShowingResult()) Choose(event->key() - Qt::Key_1);
        return;
    }
    // Esc and Enter are left to QDialog, which calls the overridden reject for Esc.
    QDialog::keyPressEvent(event);
}

} // namespace comprehension
