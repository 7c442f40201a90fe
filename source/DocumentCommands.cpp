#include "source/DocumentCommands.h"

#include "platform/Cp1251.h"
#include "platform/Dirs.h"
#include "platform/Messages.h"
#include "platform/StatusBar.h"
#include "source/BookProgressDialog.h"
#include "source/DocumentOpening.h"
#include "source/DocumentTexts.h"
#include "source/DroppedFile.h"
#include "source/ReadingDocument.h"
#include "store/FileView.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "text/StatusPanels.h"
#include "text/Text.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace {

// What the menu shows of a recent path: shortened in the middle when it is long, and with
// '&' doubled so the toolkit makes no accelerator of it. The item keeps the full path.
QString recentCaption(const QString& path, const QFont& font) {
    constexpr int kMaxWidth = 480;
    QString shown = QFontMetrics(font).elidedText(path, Qt::ElideMiddle, kMaxWidth);
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::string recentPath(const QAction* item) {
    return item->data().toByteArray().toStdString();
}

// A book is extracted with a progress dialog; with saving off its text is kept nowhere.
documentopening::Options openOptions(bool saveStat, BookProgressDialog& progress) {
    return {saveStat && storePlace().Saves(), progress.Callback()};
}

} // namespace

DocumentCommands::DocumentCommands(const DocumentCommandsContext& context)
    : context_(context), doc_(*context.Document), reading_(*context.Reading) {
    EncodingGroup = new QActionGroup(this);
    for (QAction* item : context_.KOD)
        EncodingGroup->addAction(item);
    context_.N11->menuAction()->setEnabled(false);
}

void DocumentCommands::ConnectDocumentCommands() {
    connect(context_.N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(context_.ReadBufer, &QAction::triggered, this, [this] { ReadBuferClick(); });
    connect(context_.SaveBufer, &QAction::triggered, this, [this] { SaveBuferClick(); });
    connect(context_.SpeedButton1_Open, &QToolButton::clicked, this, [this] { N2Click(); });
    for (QAction* item : context_.KOD)
        connect(item, &QAction::triggered, this, [this, item] { KOD_Click(item); });
    for (QAction* item : context_.File)
        connect(item, &QAction::triggered, this, [this, item] { File1Click(item); });
}

QAction* DocumentCommands::encodingItem(int number) const {
    for (std::size_t i = 0; i < codepages::AllEncodings.size(); ++i)
        if (codepages::AllEncodings[i] == number) return context_.KOD[i];
    return nullptr;
}

QString DocumentCommands::title() const {
    return context_.Window->windowTitle();
}

void DocumentCommands::setTitle(const QString& title) {
    context_.Window->setWindowTitle(title);
}

bool DocumentCommands::ClipboardIsDocument() const {
    return title() == cp1251::toQString(Rus().TitleClipboardData);
}

bool DocumentCommands::HaltForOpen() {
    return reading_.HaltReading();
}

// The halt leaves the reader and the composed lines where reading was, for the document
// that is loaded next. When none is (Cancel, a failure, or the same text saved as a file),
// the halt ends as an ordinary stop, so the next start reads on from Pozic.
void DocumentCommands::CompleteHalt(bool halted) {
    if (halted) reading_.EndHalt();
}

void DocumentCommands::ShowDocumentOpened(int kod, bool fromClipboard) {
    doc_.SetTextLength(doc_.Reader().CharCount());
    doc_.MarkLoaded();
    ShowFileSize(kod);
    context_.N11->menuAction()->setEnabled(true);
    context_.SaveBufer->setVisible(fromClipboard);
}

void DocumentCommands::ShowFileSize(int kod) {
    context_.StatusBar1->SetPanelText(
        statuspanel::kDocumentSize,
        documenttexts::SizePanel(Rus().FileLabel, Rus().BytesLabel, doc_.TextLength(),
                                 doc_.Reader().GetSize(), doc_.Encoding()));
    if (kod == codepages::Detect) kod = doc_.Encoding();
    // A number without an item was read as Windows-1251: the mark follows what is in force.
    QAction* item = encodingItem(kod);
    if (!item) item = encodingItem(doc_.Encoding());
    if (item) item->setChecked(true);
}

void DocumentCommands::KOD_Click(QAction* item) {
    const auto found = std::find(context_.KOD.begin(), context_.KOD.end(), item);
    if (found == context_.KOD.end()) return;
    const int number = codepages::AllEncodings[std::size_t(found - context_.KOD.begin())];
    // The composer counts characters in the unit of the encoding it started with, so a
    // running reading stops, takes the new unit and starts again at the same place.
    const bool restart = reading_.Running();
    if (restart) reading_.StartStop();
    item->setChecked(true);
    doc_.Reader().SetEncoding(number);
    doc_.SetTextLength(doc_.Reader().CharCount());
    doc_.SetPozic(doc_.Reader().CharPosition());
    reading_.ShowPlace();
    ShowFileSize(codepages::Detect);
    if (restart) reading_.StartStop();
}

void DocumentCommands::SaveLeftPosition() {
    if (!doc_.IsLoaded() || ClipboardIsDocument()) return;
    TRegOrIni store;
    recent::WritePosition(store, doc_.Pozic(), doc_.WWord(), doc_.Encoding());
}

void DocumentCommands::UpdateRecentFiles(bool opened) {
    TRegOrIni store;
    if (opened) {
        opened = recent::Storable(store, doc_.Path());
        recent::SetCurrentListed(opened);
    }
    recent::List list;
    list.Load(store);
    if (opened) list.Insert({doc_.Path(), doc_.Pozic(), doc_.WWord(), doc_.Encoding()});
    list.RemoveDuplicates();

    const int fileString = context_.FileString();
    context_.FileRazdel->setVisible(false);
    for (QAction* item : context_.File)
        item->setVisible(false);
    const std::vector<std::string> paths = list.MenuPaths(opened, fileString);
    for (std::size_t k = 0; k < paths.size(); ++k) {
        QAction* item = context_.File[k];
        const QByteArray bytes = QByteArray::fromStdString(paths[k]);
        item->setData(bytes);
        item->setText(recentCaption(QFile::decodeName(bytes), context_.N1->font()));
        item->setVisible(true);
    }
    context_.FileRazdel->setVisible(!paths.empty());

    list.Save(store, fileString);
}

void DocumentCommands::N2Click() {
    const bool halted = HaltForOpen();
    store::StoreBatch oneCommit;
    // The dialog shows the document's file first.
    OpenDialog1.FileName = doc_.Path();
    if (!OpenDialog1.Execute(context_.Window)) {
        CompleteHalt(halted);
        return;
    }
    const std::string name = OpenDialog1.FileName;
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(
        name, codepages::Detect, openOptions(context_.SaveStat(), progress));
    if (!document) {
        CompleteHalt(halted);
        return;
    }
    SaveLeftPosition();
    if (!doc_.Reader().Open(document->readerPath, document->kod)) {
        CompleteHalt(halted);
        return;
    }
    setTitle(documenttexts::Caption(name));
    doc_.SetPath(name);
    doc_.SetPozic(0);
    doc_.SetWWord(0);
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
}

void DocumentCommands::FilesDropped(const QStringList& paths) {
    if (paths.isEmpty()) return;
    OpenDroppedFile(QFile::encodeName(paths.last()).toStdString());
}

void DocumentCommands::OpenDroppedFile(const std::string& dropped) {
    store::StoreBatch oneCommit;
    const std::string path =
        ResolveDroppedPath(dropped, platform::CurrentDir(), platform::ProgramDir());
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(
        path, codepages::Detect, openOptions(context_.SaveStat(), progress));
    if (!document) return;
    SaveLeftPosition();
    if (!doc_.Reader().Open(document->readerPath, document->kod)) {
        // A name given on the command line has had no dialog to check it.
        platform::messages().show(cp1251::fromQString(documenttexts::NotOpened(path)),
                                  platform::MsgKind::Warning);
        return;
    }
    setTitle(documenttexts::Caption(path));
    doc_.SetPath(path);
    doc_.SetPozic(0);
    doc_.SetWWord(0);
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
    // A drop does not stop reading: it goes on from the new document's first character,
    // composed afresh.
    if (reading_.Running()) {
        reading_.StartStop();
        reading_.StartStop();
    }
}

bool DocumentCommands::ReopenStoredDocument(int kod, std::int64_t pozic, std::int64_t words) {
    if (doc_.Path().empty()) return false;
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(
        doc_.Path(), kod, {storePlace().Saves(), progress.Callback()});
    if (!document || !doc_.Reader().Open(document->readerPath, document->kod)) return false;
    setTitle(documenttexts::Caption(doc_.Path()));
    doc_.SetTextLength(doc_.Reader().CharCount());
    doc_.SetPozic(pozic);
    doc_.SetWWord(words);
    // A position beyond a document that has since grown shorter stays as stored: the next
    // start finds the end reached and begins again at the first character.
    doc_.SeekReader();
    ShowDocumentOpened(document->kod, false);
    return true;
}

void DocumentCommands::ReadBuferClick() {
    const bool halted = HaltForOpen();
    store::StoreBatch oneCommit;
    const bool wasClipboard = ClipboardIsDocument();
    const QString previousCaption = title();
    setTitle(cp1251::toQString(Rus().TitleClipboardReading));
    const int oldKod = doc_.Encoding();
    if (!doc_.Reader().LoadClipboard()) {
        CompleteHalt(halted);
        if (wasClipboard) {
            doc_.MarkUnloaded();
            context_.N11->menuAction()->setEnabled(false);
        } else {
            setTitle(previousCaption);
        }
        platform::ShowMessage(Rus().MsgClipboardFailed);
        return;
    }
    setTitle(cp1251::toQString(Rus().TitleClipboardData));
    // The file left keeps its place; a path that was never opened (no document loaded)
    // must not have its stored place overwritten.
    const std::string& path = doc_.Path();
    if (!wasClipboard && !path.empty() && doc_.IsLoaded()) {
        TRegOrIni store;
        if (store.ReadString(recent::Section, recent::PathKey, "") == path)
            recent::WritePosition(store, doc_.Pozic(), doc_.WWord(), oldKod);
    }
    UpdateRecentFiles(false);
    doc_.SetPozic(0);
    doc_.SetWWord(0);
    ShowDocumentOpened(codepages::Detect, true);
}

void DocumentCommands::SaveBuferClick() {
    const bool halted = HaltForOpen();
    if (!SaveDialog1.Execute(context_.Window)) {
        CompleteHalt(halted);
        return;
    }
    const std::string name = SaveDialog1.FileName;
    const int kod = doc_.Encoding();
    if (!doc_.Reader().SaveCopyAs(name)) {
        const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
        platform::ShowMessage(Rus().MsgNotCreatedHead + cp1251::fromQString(shown) +
                              Rus().MsgNotCreatedTail);
        CompleteHalt(halted);
        return;
    }
    // The file holds the same bytes: it is read on in the encoding chosen for the text,
    // whatever detection would make of it.
    if (doc_.Encoding() != kod) doc_.Reader().SetEncoding(kod);
    setTitle(documenttexts::Caption(name));
    doc_.SetPath(name);
    UpdateRecentFiles(true);
    doc_.SeekReader();
    ShowFileSize(codepages::Detect);
    context_.SaveBufer->setVisible(false);
    CompleteHalt(halted);
}

void DocumentCommands::File1Click(QAction* item) {
    const bool halted = HaltForOpen();
    store::StoreBatch oneCommit;
    const std::string path = recentPath(item);
    if (path.empty()) {
        SaveLeftPosition();
        CompleteHalt(halted);
        return;
    }
    int storedKod = 0;
    {
        TRegOrIni store;
        storedKod = recent::ReadEntry(store, recent::FindEntryNumber(store, path)).Kod;
    }
    // The document in the window, chosen again: its place is stored below, in the encoding
    // in force.
    if (path == doc_.Path() && doc_.IsLoaded() && !ClipboardIsDocument())
        storedKod = doc_.Encoding();
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(
        path, storedKod, openOptions(context_.SaveStat(), progress));
    if (!document) {
        CompleteHalt(halted);
        return;
    }
    SaveLeftPosition();
    recent::Entry stored;
    {
        TRegOrIni store;
        stored = recent::ReadEntry(store, recent::FindEntryNumber(store, path));
    }
    const int kod = document->kod;
    if (!doc_.Reader().Open(document->readerPath, kod)) {
        CompleteHalt(halted);
        return;
    }
    setTitle(documenttexts::Caption(path));
    doc_.SetPath(path);
    // A damaged store may hold negative values; reading starts at the beginning then.
    doc_.SetPozic(std::max<std::int64_t>(stored.Pozic, 0));
    doc_.SetWWord(std::max<std::int64_t>(stored.WWord, 0));
    doc_.SeekReader();
    UpdateRecentFiles(true);
    ShowDocumentOpened(kod, false);
}
