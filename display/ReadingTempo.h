#pragma once

#include <QObject>
#include <cstdint>

// The reading tempo, Spid: the beat period in milliseconds (a line's start and its end are
// one beat apart). Its one owner is the reading session; the beat timer follows it and the
// metronome face reads it (the pendulum's pace, the weight's place).
class ReadingTempo : public QObject {
    Q_OBJECT
public:
    explicit ReadingTempo(int spid, QObject* parent = nullptr) : QObject(parent), spid_(spid) {}

    int Spid() const { return spid_; }
    // A window timer's period is an int: the caller keeps the value within it.
    void SetSpid(int spid) {
        if (spid == spid_) return;
        spid_ = spid;
        emit TempoChanged(spid);
    }

signals:
    void TempoChanged(int spid);

private:
    int spid_;
};
