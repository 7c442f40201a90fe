#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// The up-down control: two arrows beside an associated edit box. An arrow click (or the
// Up/Down key in the edit box) takes the edit box's number as the starting point when it
// is a valid one, moves the position by one within Min..Max, writes it into the edit box
// and runs OnClick. Setting the position from code runs no handler.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int min);
    void SetMax(int max);
    int Position() const { return position_; }
    void SetPosition(int position);

    QLineEdit* Associate() const { return edit_; }
    void SetAssociate(QLineEdit* edit);

    // The user clicked an arrow; up is true for the upper arrow.
    std::function<void(bool up)> OnClick;

    // Runs an arrow click as the user would.
    void Click(bool up);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosition();

    int min_ = 0, max_ = 100, position_ = 0;
    QLineEdit* edit_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
};
