#pragma once

#include <QString>
#include <cstdint>

// What the document commands need of the reading session and the window: the place in the
// document, halting a reading while a document is chosen, the start command, the caption
// and two storage settings.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // Characters and words read, and the document's length in characters.
    virtual std::int64_t Pozic() const = 0;
    virtual void SetPozic(std::int64_t pozic) = 0;
    virtual std::int64_t WWord() const = 0;
    virtual void SetWWord(std::int64_t words) = 0;
    virtual std::int64_t TextLength() const = 0;
    virtual void SetTextLength(std::int64_t length) = 0;
    // Puts the reader at Pozic.
    virtual void SeekReader() = 0;

    virtual bool Running() const = 0;
    // Halts a running reading while a document is chosen, leaving the reader and the
    // composed lines where reading was; false when no reading ran.
    virtual bool HaltReading() = 0;
    // Ends a halt as an ordinary stop, so that the next start reads on from Pozic.
    virtual void EndHalt() = 0;
    // The start/stop command.
    virtual void StartStop() = 0;
    // Whether a document is loaded (the start command is enabled).
    virtual bool CanStart() const = 0;

    // The position indicator shows TextLength and Pozic, and a stopped text area the screen
    // at Pozic.
    virtual void ShowPlace() = 0;
    // A document was loaded: the indicator shows it, composing starts afresh from Pozic,
    // the start command is ready and the status shows the place.
    virtual void DocumentLoaded() = 0;
    // No document is loaded: the start command is hidden and disabled.
    virtual void NoDocument() = 0;

    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& title) = 0;

    // Whether positions and settings are kept, and how many recent documents the menu lists.
    virtual bool SaveStat() const = 0;
    virtual int FileString() const = 0;
};
