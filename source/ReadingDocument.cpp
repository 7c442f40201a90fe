#include "source/ReadingDocument.h"

ReadingDocument::ReadingDocument(QObject* parent) : QObject(parent) {}

void ReadingDocument::SetPozic(std::int64_t pozic) {
    if (pozic == pozic_) return;
    pozic_ = pozic;
    emit PositionChanged();
}

void ReadingDocument::SetWWord(std::int64_t words) {
    if (words == wword_) return;
    wword_ = words;
    emit PositionChanged();
}

void ReadingDocument::SeekReaderTo(std::int64_t position) {
    if (position == 0)
        reader_.Rewind();
    else
        reader_.Seek(position - 1);
}

void ReadingDocument::MarkLoaded() {
    loaded_ = true;
    emit Loaded();
}

void ReadingDocument::MarkUnloaded() {
    loaded_ = false;
    emit Unloaded();
}

void ReadingDocument::EndRun(const FinishedRun& run) {
    // Queued on this object: delivered once the caller (a beat, a stop) has returned to the
    // event loop, and dropped with the document.
    QMetaObject::invokeMethod(
        this, [this, run] { emit RunEnded(run); }, Qt::QueuedConnection);
}
