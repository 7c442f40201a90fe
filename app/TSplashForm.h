#pragma once

#include <QLabel>
#include <QWidget>

// The borderless window shown while the program starts. Its first activation makes the
// settings store decide where settings live, so any question of that decision is asked
// while the splash is on the screen.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* owner = nullptr);
    ~TSplashForm() override;

    // The activation handler. Safe to run again: the store decision of the first run stands
    // and is never entered a second time.
    void FormActivate();

    QLabel* zactav;

protected:
    bool event(QEvent* event) override;

private:
    bool activating_ = false;
    bool decided_ = false;
};
