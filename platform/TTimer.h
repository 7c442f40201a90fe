#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// A window timer with the semantics the program relies on: enabling an enabled timer does
// not restart it; setting a different interval restarts the countdown of an enabled timer;
// setting the same interval changes nothing. OnTimer runs on the UI thread.
//
// Window tests drive every timer by hand (Fire): while timers are held, an enabled timer
// keeps its state and interval but never ticks by itself, so what a test sees never depends
// on how long the machine took between two of its steps.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr, int interval = 1000, bool enabled = true,
                    bool precise = false);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);

    std::function<void()> OnTimer;

    // Runs the handler as a tick would (tests drive timers this way).
    void Fire();

    // Milliseconds until the next tick, -1 when the timer does not run.
    int RemainingTime() const { return timer_.remainingTime(); }

    // Holds every timer started from now on (tests); false lets them tick again when they
    // are next enabled or given an interval.
    static void HoldAll(bool held);

private:
    void apply();

    QTimer timer_;
    int interval_;
    bool enabled_;
};
