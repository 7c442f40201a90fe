/*
 * Drives a CheckWindow with simulated key presses, clicks and Tab, and compares what it shows,
 * exposes to accessibility and reports back with expected values. Several tests share one fixed
 * list of five items and a small struct that opens the window and records the score callback. Keys
 * go to the focused widget, so focus handling is tested along with the answers. Item text goes in
 * as Windows-1251 bytes and is read from the labels as QString, so the comparisons cover that
 * conversion too. An answer leads straight to the next item, and the last one brings up the result
 * page.
 */
#include "comprehension/Check.h"
#include "comprehension/CheckWindow.h"
#include "platform/Cp1251.h"
#include "platform/Utf8.h"
#include "tests/comprehension/Prose.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace comprehension;

namespace {

// Items hold Windows-1251 bytes while the literals here are UTF-8, so item text written in this
// file has to pass through this before it reaches the window.
std::string Cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// Three cloze items and two recognition items whose right answers are 2, 4, 1, «Да», «Нет».
std::vector<Item> FiveItems() {
    // The last field of an item is the zero-based index of the right choice, while keys count from
    // 1: answer 3 in the second item means key 4. The tests below hard-code keys and scores from
    // this order, so changing an item or an answer changes their expected values.
    std::vector<Item> items;
    items.push_back({ItemKind::Cloze,
                     Cp("Каждое утро он выходил из дома и покупал свежий _____ в лавке."),
                     {Cp("мех"), Cp("хлеб"), Cp("снег"), Cp("лес")},
                     1});
    items.push_back({ItemKind::Cloze,
                     Cp("Старый учитель медленно шёл вдоль _____, глядя на серую воду."),
                     {Cp("дороги"), Cp("улицы"), Cp("площади"), Cp("набережной")},
                     3});
    items.push_back({ItemKind::Cloze,
                     Cp("В кабинете стояли старинный _____, шкаф с нотами и глобус."),
                     {Cp("рояль"), Cp("диван"), Cp("стол"), Cp("буфет")},
                     0});
    items.push_back({ItemKind::Recognition,
                     Cp("Соседи считали его чудаком, человеком странным, но добрым."),
                     {YesText(), NoText()},
                     0});
    items.push_back({ItemKind::Recognition,
                     Cp("Гость положил папку на рояль и попросил сыграть старый вальс."),
                     {YesText(), NoText()},
                     1});
    return items;
}

// Presses a key where the user's key goes: the widget with the focus in the window.
void Press(CheckWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Falls back to the window when no child has the focus. Sending the key to the focused child
    // also proves that a button or scroll area holding the focus does not swallow the digits.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key, modifiers);
}

// Owns an open window together with what its score callback saw. The callback captures this, so
// the object must stay where it was built and not be copied or moved.
struct Opened {
    // The tempo string is what the callback returns to the window, which shows it as the tempo
    // line of the result page.
    explicit Opened(std::vector<Item> items, double wpm = 300, std::string tempo = {})
        : window(
              std::move(items), wpm,
              [this, tempo](const Score& score) {
                  ++calls;
                  // Sampled inside the callback, since afterwards the result page is visible and
                  // the order of the two events could no longer be told.
                  resultShowingAtCall = window.RightLine()->isVisible();
                  seen = score;
                  return tempo;
              },
              nullptr) {
        // open() returns at once, unlike exec(), so the test can go on to send keys. The wait for
        // activation matters because focus checks and key delivery depend on an active window.
        window.open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    CheckWindow window;
    int calls = 0;
    // Starts as true so that the test expecting false also fails when the callback never runs.
    bool resultShowingAtCall = true;
    Score seen;
};

} // namespace

TEST(CheckWindow, KeysDriveAWholeCheckAndGiveTheScore) {
    Opened check(FiveItems(), 300);
    CheckWindow& w = check.window;
    EXPECT_EQ(w.windowTitle(), utf("Проверка понимания"));
    EXPECT_TRUE(w.isModal());

    // Right, wrong, right (by a click), right («Да» by key 1), wrong (key 1 again: «Да»).
    EXPECT_EQ(w.Counter()->text(), utf("Вопрос 1 из 5"));
    EXPECT_EQ(w.Question()->text(), utf("Какое слово пропущено?"));
    EXPECT_TRUE(w.Sentence()->text().contains(QStringLiteral("_____")));
    EXPECT_EQ(w.ChoiceButton(1)->text(), utf("2.  хлеб"));
    Press(w, Qt::Key_2);
    EXPECT_EQ(w.Current(), 1);
    // A digit from the numeric keypad arrives with a modifier set, and it must still count as an
    // answer, whereas the same digit with Ctrl further down must not.
    Press(w, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(w.Counter()->text(), utf("Вопрос 3 из 5"));
    QTest::mouseClick(w.ChoiceButton(0), Qt::LeftButton);
    EXPECT_EQ(w.Current(), 3);

    // A recognition item: its question, «Да» and «Нет», and no third or fourth choice.
    EXPECT_EQ(w.Question()->text(), utf("Было ли это в прочитанном?"));
    EXPECT_EQ(w.ChoiceButton(0)->text(), utf("1.  Да"));
    EXPECT_EQ(w.ChoiceButton(1)->text(), utf("2.  Нет"));
    EXPECT_FALSE(w.ChoiceButton(2)->isVisible());
    EXPECT_FALSE(w.ChoiceButton(3)->isVisible());
    for (Qt::Key ignored : {Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_0})
        Press(w, ignored);
    Press(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(w.Current(), 3) << "keys without a choice, and with Ctrl, answer nothing";
    Press(w, Qt::Key_1);
    // Four of the five items are answered here: the callback must wait for the last answer and not
    // report partial scores.
    EXPECT_EQ(check.calls, 0);
    Press(w, Qt::Key_1);

    ASSERT_TRUE(w.ShowingResult());
    ASSERT_TRUE(w.Result().has_value());
    // Choices 1, 0, 0, 0, 0 against answers 1, 3, 0, 0, 1 match at the first, third and fourth
    // items, hence 3 of 5.
    EXPECT_EQ(*w.Result(), ScoreOf(3, 5, 300));
    EXPECT_EQ(check.calls, 1);
    EXPECT_EQ(check.seen, *w.Result());
    EXPECT_FALSE(check.resultShowingAtCall) << "the caller hears of the score before it shows";
    Press(w, Qt::Key_2); // no answer once the result shows
    EXPECT_EQ(*w.Result(), ScoreOf(3, 5, 300));

    Press(w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    // result() is QDialog's exit code and Result() is the score; closing the result page accepts
    // the dialog, and the callback count must not grow with it.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.Skipped());
    EXPECT_EQ(check.calls, 1);
}

TEST(CheckWindow, EscSkipsTheWholeCheckWithoutAScore) {
    // Skips once before any answer and once midway, because answers already given must not turn
    // into a partial score.
    for (int answeredFirst : {0, 2}) {
        Opened check(FiveItems());
        for (int i = 0; i < answeredFirst; ++i)
            Press(check.window, Qt::Key_1);
        Press(check.window, Qt::Key_Escape);
        EXPECT_FALSE(check.window.isVisible());
        EXPECT_TRUE(check.window.Skipped());
        EXPECT_FALSE(check.window.Result().has_value());
        EXPECT_EQ(check.window.result(), QDialog::Rejected);
        EXPECT_EQ(check.calls, 0);
    }
    // The skip button does the same.
    Opened check(FiveItems());
    QTest::mouseClick(check.window.SkipButton(), Qt::LeftButton);
    EXPECT_TRUE(check.window.Skipped());
    EXPECT_FALSE(check.window.Result().has_value());
}

TEST(CheckWindow, TheResultPageShowsRightAnswersKSpeedAndTheTempoLine) {
    // Keys are what the reader presses, one per item. In the second case keys 2, 4, 2, 2, 2 pick
    // 1, 3, 1, 1, 1 against answers 1, 3, 0, 0, 1: three right, K = 3 / 5 = 0.60, and 250 × 0.60 =
    // 150 words a minute.
    const struct Case {
        std::vector<Qt::Key> keys;
        double wpm;
        const char* tempo;
        const char *right, *k, *speed;
    } cases[] = {
        {{Qt::Key_2, Qt::Key_4, Qt::Key_1, Qt::Key_1, Qt::Key_2},
         312.4,
         "Темп ускорен на 5 %: 126 ударов в минуту",
         "Правильных ответов: 5 из 5",
         "Коэффициент понимания K = 1,00",
         "Эффективная скорость: 312 слов/мин (312 слов/мин × K)"},
        {{Qt::Key_2, Qt::Key_4, Qt::Key_2, Qt::Key_2, Qt::Key_2},
         250,
         "",
         "Правильных ответов: 3 из 5",
         "Коэффициент понимания K = 0,60",
         "Эффективная скорость: 150 слов/мин (250 слов/мин × K)"},
        {{Qt::Key_1, Qt::Key_1, Qt::Key_2, Qt::Key_2, Qt::Key_1},
         199,
         "Темп замедлен на 10 %",
         "Правильных ответов: 0 из 5",
         "Коэффициент понимания K = 0,00",
         "Эффективная скорость: 0 слов/мин (199 слов/мин × K)"},
    };
    for (const Case& c : cases) {
        Opened check(FiveItems(), c.wpm, Cp(c.tempo));
        CheckWindow& w = check.window;
        for (Qt::Key key : c.keys)
            Press(w, key);
        ASSERT_TRUE(w.ShowingResult());
        EXPECT_EQ(w.RightLine()->text(), utf(c.right));
        EXPECT_EQ(w.KLine()->text(), utf(c.k));
        EXPECT_EQ(w.SpeedLine()->text(), utf(c.speed));
        EXPECT_TRUE(w.RightLine()->isVisible());
        // The tempo line is visible exactly when the callback returned some text, so a caller that
        // leaves the tempo alone gets no blank row.
        EXPECT_EQ(w.TempoLine()->isVisible(), *c.tempo != '\0') << c.tempo;
        EXPECT_EQ(w.TempoLine()->text(), utf(c.tempo));
        // Esc closes the result as Enter does: the score stands.
        Press(w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.Skipped());
        EXPECT_TRUE(w.Result().has_value());
    }
}

TEST(CheckWindow, EveryControlIsReachedByTabAndNamed) {
    Opened check(FiveItems());
    CheckWindow& w = check.window;

    // What Tab reaches from the focus, round the window once.
    auto reached = [&w] {
        // Collects the focused widget, presses Tab and stops once the focus is back where it
        // began. The limit of 20 steps ends the loop if the focus never returns there, and is well
        // above the five controls an item has at most.
        std::set<QWidget*> seen;
        QWidget* first = w.focusWidget();
        for (int i = 0; i < 20; ++i) {
            seen.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first) break;
        }
        return seen;
    };
    auto named = [](QWidget* widget) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        return node ? node->text(QAccessible::Name) : QString();
    };
    auto described = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };

    for (int item = 0; item < 5; ++item) {
        // The first three items are cloze with four choices, the last two recognition with «Да»
        // and «Нет».
        const int choices = item < 3 ? 4 : 2;
        std::set<QWidget*> expected{w.SkipButton()};
        for (int i = 0; i < choices; ++i)
            expected.insert(w.ChoiceButton(i));
        // Comparing whole sets catches an extra stop as well as a missing one: hidden choice
        // buttons and the scroll area of a short sentence must stay out of the Tab order.
        EXPECT_EQ(reached(), expected) << "item " << item;
        for (QWidget* control : expected) {
            EXPECT_FALSE(named(control).isEmpty()) << control->objectName().toStdString();
            EXPECT_FALSE(described(control).isEmpty()) << control->objectName().toStdString();
        }
        EXPECT_EQ(named(w.Sentence()), utf("Предложение"));
        EXPECT_FALSE(named(w.Question()).isEmpty());
        EXPECT_FALSE(named(w.Counter()).isEmpty());
        if (item == 0) {
            EXPECT_EQ(named(w.ChoiceButton(1)), utf("Ответ 2: хлеб"));
            // The blank is said as a word, and every choice is heard with its sentence.
            EXPECT_TRUE(described(w.Sentence()).contains(utf("свежий (пропуск) в лавке")))
                << described(w.Sentence()).toStdString();
            EXPECT_TRUE(described(w.ChoiceButton(0)).contains(utf("свежий (пропуск) в лавке")));
        }
        if (item == 3) {
            EXPECT_EQ(named(w.ChoiceButton(0)), utf("Ответ 1: Да"));
            EXPECT_EQ(named(w.ChoiceButton(1)), utf("Ответ 2: Нет"));
        }
        // The focus never stays on the skip button into the next item: Tab back to a choice.
        while (QApplication::focusWidget() == w.SkipButton())
            QTest::keyClick(w.SkipButton(), Qt::Key_Tab);
        Press(w, Qt::Key_1);
    }

    ASSERT_TRUE(w.ShowingResult());
    // The result page leaves one stop for Tab, so the choices and the skip button must no longer
    // take the focus.
    EXPECT_EQ(reached(), std::set<QWidget*>{w.CloseButton()});
    EXPECT_EQ(named(w.CloseButton()), utf("Закрыть"));
    // A screen reader speaks the focused button, so its description carries K and the score is
    // heard without leaving the button.
    EXPECT_TRUE(described(w.CloseButton()).contains(w.KLine()->text()));
    for (QLabel* line : {w.RightLine(), w.KLine(), w.SpeedLine()})
        EXPECT_EQ(named(line), line->text());
    // Space on the focused button closes too, as Enter does.
    QTest::keyClick(w.CloseButton(), Qt::Key_Space);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(CheckWindow, LongSentencesWrapAndTheWindowStaysOnTheScreen) {
    QString forty, tooTall;
    for (int i = 0; i < 40; ++i)
        forty += utf("слово ");
    // A hundred long words and one run of letters longer than any line: taller than the screen.
    for (int i = 0; i < 100; ++i)
        tooTall += utf("достопримечательностями ");
    // Without a space in it, this run cannot be wrapped between words, so it tests that the label
    // does not push the window wider.
    tooTall += QString(300, QChar(0x0436));
    const std::string longWord = Cp("превысокомногорассмотрительствующий");
    const struct Case {
        QString sentence;
        bool scrolls;
    } cases[] = {{forty + utf("_____ конец."), false}, {tooTall + utf(" _____ конец."), true}};
    for (const Case& c : cases) {
        std::vector<Item> items(2);
        // The first choice is one long word three times over without a break, which tests the
        // width of the buttons as the sentence tests that of the label.
        items[0] = {ItemKind::Cloze,
                    cp1251::fromQString(c.sentence),
                    {longWord + longWord + longWord, Cp("слово"), Cp("другое"), Cp("третье")},
                    1};
        items[1] = {
            ItemKind::Recognition, cp1251::fromQString(c.sentence), {YesText(), NoText()}, 0};
        Opened check(std::move(items));
        CheckWindow& w = check.window;
        const QRect screen = w.screen()->availableGeometry();
        for (int item = 0; item < 2; ++item) {
            SCOPED_TRACE(testing::Message() << "scrolls " << c.scrolls << " item " << item);
            // Waits rather than checks at once, because the window's geometry can settle only
            // after events are processed, both on opening and after moving to another item.
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.frameGeometry()); }, 10000))
                << w.frameGeometry().y() << " " << w.frameGeometry().height() << " in "
                << screen.height();
            QLabel* label = w.Sentence();
            // The whole sentence is laid out on many lines within the window's width, shown
            // whole or scrolled within its frame, which Tab then reaches.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_GT(label->height(), 3 * label->fontMetrics().lineSpacing());
            // Maps the label's right edge into window coordinates, so offsets from the scroll area
            // and margins are counted too.
            EXPECT_LE(label->mapTo(&w, QPoint(label->width(), 0)).x(), w.width());
            EXPECT_EQ(w.SentenceArea()->viewport()->height() < label->height(), c.scrolls);
            // The scroll area takes the focus just when there is something to scroll; otherwise it
            // would be an idle Tab stop on short sentences.
            EXPECT_EQ(w.SentenceArea()->focusPolicy() == Qt::StrongFocus, c.scrolls);
            for (int i = 0; i < 4; ++i) {
                QPushButton* button = w.ChoiceButton(i);
                // The recognition item shows two of the four buttons, and the hidden ones have no
                // layout worth measuring.
                if (!button->isVisible()) continue;
                EXPECT_LE(button->mapTo(&w, QPoint(button->width(), 0)).x(), w.width());
            }
            Press(w, Qt::Key_1);
        }
        ASSERT_TRUE(w.ShowingResult());
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.frameGeometry()); }, 10000));
    }
}

TEST(CheckWindow, WholeCheckFromTheDocumentsOwnItems) {
    // Items as MakeCheck draws them from the fixture; answering each right scores all.
    const std::vector<Item> items = MakeCheck(Cp(prose::Read), Cp(prose::Unread), 42);
    // Stops here when the fixture yields too few items, since the score below would then say
    // nothing about a full check.
    ASSERT_GE(items.size(), static_cast<std::size_t>(MinItems));
    // The items are passed by value, so the window gets its own copy and the loop below can still
    // read the answers from this list.
    Opened check(items, 240);
    for (const Item& item : items)
        Press(check.window, Qt::Key(Qt::Key_1 + item.answer));
    ASSERT_TRUE(check.window.Result().has_value());
    // Digit key codes are consecutive in Qt, so Key_1 plus the zero-based answer is the right key
    // for each item, and the score must be full however many items were drawn.
    EXPECT_EQ(*check.window.Result(), ScoreOf(int(items.size()), int(items.size()), 240));
}
