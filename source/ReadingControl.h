#pragma once

// What the document commands need of the reading session: whether reading runs, halting it
// while a document is chosen, the start/stop command, and showing the place after the
// document's length or place changed. The reading session implements it.
class ReadingControl {
public:
    virtual ~ReadingControl() = default;

    virtual bool Running() const = 0;
    // Halts a running reading while a document is chosen, leaving the reader and the
    // composed lines where reading was; false when no reading ran.
    virtual bool HaltReading() = 0;
    // Ends a halt as an ordinary stop, so that the next start reads on from Pozic.
    virtual void EndHalt() = 0;
    // The start/stop command.
    virtual void StartStop() = 0;
    // The position indicator shows the document's length and Pozic, and a stopped text area
    // the screen at Pozic.
    virtual void ShowPlace() = 0;
};
