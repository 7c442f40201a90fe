#pragma once

#include "comprehension/Check.h"
#include "comprehension/Score.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace comprehension {

// «Проверка понимания»: the items of a check one at a time, then the result. Keys 1–4 (or a
// click on a choice) answer an item and move to the next; for a recognition item 1 is «Да»
// and 2 «Нет». Esc while items are asked skips the whole check: no score. The result page
// shows how many answers were right, K and the effective speed, and the caller's line about
// the tempo; Enter or Esc closes it.
class CheckWindow : public QDialog {
    Q_OBJECT
public:
    // Called once, when the last item is answered and before the result shows: the caller
    // records the score and may change the tempo. It returns the line about the tempo the
    // result page shows (Windows-1251; empty: no line).
    using Answered = std::function<std::string(const Score&)>;

    // items are in Windows-1251, as MakeCheck gives them; wordsPerMinute is the run's speed.
    CheckWindow(std::vector<Item> items, double wordsPerMinute, Answered answered = {},
                QWidget* parent = nullptr);

    // Answers the item showing with the choice of that index (0 is key 1); an index the item
    // has no choice for is ignored, as is any answer once the result shows.
    void Choose(int index);

    const std::vector<Item>& Items() const { return items_; }
    // The score once every item is answered; empty while items are asked and after a skip.
    const std::optional<Score>& Result() const { return score_; }
    bool Skipped() const { return skipped_; }
    // The index of the item showing; the item count once the result shows.
    int Current() const { return current_; }
    bool ShowingResult() const { return current_ >= static_cast<int>(items_.size()); }

    // The parts a reader of the window sees, for tests and screen readers.
    QLabel* Counter() const { return counter_; }
    QLabel* Question() const { return question_; }
    QLabel* Sentence() const { return sentence_; }
    // The frame the sentence shows in; it scrolls when the sentence is taller than the screen
    // leaves room for.
    QScrollArea* SentenceArea() const { return sentenceArea_; }
    QPushButton* ChoiceButton(int index) const;
    QPushButton* SkipButton() const { return skip_; }
    QLabel* RightLine() const { return rightLine_; }
    QLabel* KLine() const { return kLine_; }
    QLabel* SpeedLine() const { return speedLine_; }
    QLabel* TempoLine() const { return tempoLine_; }
    QPushButton* CloseButton() const { return close_; }

    // Esc: skips the check while items are asked, closes the result page.
    void reject() override;

    static constexpr int kMaxChoices = 4;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showItem();
    void showResult();
    // The width the pages are laid out for: the designed width or the screen's, the lesser.
    int pageWidth() const;
    // Sizes the sentence's frame to the sentence, or to what the screen leaves.
    void fitSentence();
    // The height the page showing needs at the window's width.
    int neededHeight() const;
    // A window grown downwards moves up to stay on the screen.
    void keepOnScreen();

    std::vector<Item> items_;
    double wordsPerMinute_;
    Answered answered_;
    std::vector<int> chosen_;
    int current_ = 0;
    std::optional<Score> score_;
    bool skipped_ = false;

    QStackedWidget* pages_;
    QLabel* counter_;
    QLabel* question_;
    QLabel* sentence_;
    QScrollArea* sentenceArea_;
    QPushButton* choices_[kMaxChoices];
    QLabel* keysHint_;
    QPushButton* skip_;
    QLabel* rightLine_;
    QLabel* kLine_;
    QLabel* speedLine_;
    QLabel* tempoLine_;
    QPushButton* close_;
};

// The texts the window shows, in Unicode: K with two decimals and a decimal comma, and a
// speed as whole words per minute.
QString KText(double k);
QString SpeedText(double wordsPerMinute);

} // namespace comprehension
