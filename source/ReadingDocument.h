#pragma once

#include "source/FinishedRun.h"
#include "source/Riedfilecharunit.h"

#include <QObject>
#include <cstdint>
#include <string>

// The document being read, owned by the main window and handed to those who work on it (the
// document commands, the text view and its composer, the reading session): the reader over
// its text, the path it was opened from (empty for clipboard text), its length in
// characters, the place reading stands at (Pozic, in characters), the words read up to it
// (WWord) and whether a document is loaded at all.
//
// Loaded() and Unloaded() follow the loaded state, PositionChanged() every change of Pozic
// or WWord. RunEnded() tells of a run of reading that ended: queued, so it arrives at the
// next turn of the event loop, after the session has stopped its beat timer and returned;
// a window opened from it cannot run a beat of the run that ended.
class ReadingDocument : public QObject {
    Q_OBJECT
public:
    explicit ReadingDocument(QObject* parent = nullptr);

    TRiedFileChar& Reader() { return reader_; }
    const TRiedFileChar& Reader() const { return reader_; }
    // The encoding in force (a number of codepages::AllEncodings).
    int Encoding() const { return reader_.GetEncoding(); }

    // The native path of the document (UTF-8); empty for clipboard text never saved.
    const std::string& Path() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }

    // The length in characters, as the reader counts them in the encoding in force.
    std::int64_t TextLength() const { return textLength_; }
    void SetTextLength(std::int64_t length) { textLength_ = length; }

    std::int64_t Pozic() const { return pozic_; }
    std::int64_t WWord() const { return wword_; }
    void SetPozic(std::int64_t pozic);
    void SetWWord(std::int64_t words);
    // Puts the reader at Pozic: the character before it is read again by the seek; at 0 the
    // reader is rewound.
    void SeekReader() { SeekReaderTo(pozic_); }
    void SeekReaderTo(std::int64_t position);

    // Whether a document is loaded; the start command and paging need one.
    bool IsLoaded() const { return loaded_; }
    // A document was loaded (the reader holds it; length and place are set): Loaded().
    void MarkLoaded();
    // No document is loaded any more: Unloaded().
    void MarkUnloaded();

    // The session's end of a run: RunEnded(run) at the next turn of the event loop.
    void EndRun(const FinishedRun& run);

signals:
    void Loaded();
    void Unloaded();
    void PositionChanged();
    void RunEnded(const FinishedRun& run);

private:
    TRiedFileChar reader_;
    std::string path_;
    std::int64_t textLength_ = 0;
    std::int64_t pozic_ = 0;
    std::int64_t wword_ = 0;
    bool loaded_ = false;
};
