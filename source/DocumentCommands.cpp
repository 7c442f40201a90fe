#include "source/DocumentCommands.h"

#include "platform/Cp1251.h"
#include "platform/Dirs.h"
#include "platform/FileView.h"
#include "platform/Messages.h"
#include "platform/StatusBar.h"
#include "source/BookProgressDialog.h"
#include "source/DocumentOpening.h"
#include "source/DocumentTexts.h"
#include "source/DroppedFile.h"
#include "source/Riedfilecharunit.h"
#include "store/RegOrIni.h"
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
    return {saveStat && StoreMode != "notsave", progress.Callback()};
}

} // namespace

DocumentCommands::DocumentCommands(const DocumentCommandsContext& context)
    : context_(context), host_(*context.Host) {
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

bool DocumentCommands::ClipboardIsDocument() const {
    return host_.Title() == cp1251::toQString(Rus->TitleClipboardData);
}

bool DocumentCommands::HaltForOpen() {
    return host_.HaltReading();
}

// The halt leaves the reader and the composed lines where reading was, for the document
// that is loaded next. When none is (Cancel, a failure, or the same text saved as a file),
// the halt ends as an ordinary stop, so the next start reads on from Pozic.
void DocumentCommands::CompleteHalt(bool halted) {
    if (halted) host_.EndHalt();
}

void DocumentCommands::ShowDocumentOpened(int kod, bool fromClipboard) {
    host_.SetTextLength(Reader.CharCount());
    host_.DocumentLoaded();
    ShowFileSize(kod);
    context_.N11->menuAction()->setEnabled(true);
    context_.SaveBufer->setVisible(fromClipboard);
}

void DocumentCommands::ShowFileSize(int kod) {
    context_.StatusBar1->SetPanelText(statuspanel::kDocumentSize,
                                      documenttexts::SizePanel(Rus->FileLabel, Rus->BytesLabel,
                                                               host_.TextLength(), Reader.GetSize(),
                                                               Reader.GetEncoding()));
    if (kod == codepages::Detect) kod = Reader.GetEncoding();
    // A number without an item was read as Windows-1251: the mark follows what is in force.
    QAction* item = encodingItem(kod);
    if (!item) item = encodingItem(Reader.GetEncoding());
    if (item) item->setChecked(true);
}

void DocumentCommands::KOD_Click(QAction* item) {
    const auto found = std::find(context_.KOD.begin(), context_.KOD.end(), item);
    if (found == context_.KOD.end()) return;
    const int number = codepages::AllEncodings[std::size_t(found - context_.KOD.begin())];
    // The composer counts characters in the unit of the encoding it started with, so a
    // running reading stops, takes the new unit and starts again at the same place.
    const bool restart = host_.Running();
    if (restart) host_.StartStop();
    item->setChecked(true);
    Reader.SetEncoding(number);
    host_.SetTextLength(Reader.CharCount());
    host_.SetPozic(Reader.CharPosition());
    host_.ShowPlace();
    ShowFileSize(codepages::Detect);
    if (restart) host_.StartStop();
}

void DocumentCommands::SaveLeftPosition() {
    if (!host_.CanStart() || ClipboardIsDocument()) return;
    TRegOrIni store;
    recent::WritePosition(store, host_.Pozic(), host_.WWord(), Reader.GetEncoding());
}

void DocumentCommands::UpdateRecentFiles(bool opened) {
    TRegOrIni store;
    if (opened) {
        opened = recent::Storable(store, OpenDialog1.FileName);
        recent::SetCurrentListed(opened);
    }
    recent::List list;
    list.Load(store);
    if (opened)
        list.Insert({OpenDialog1.FileName, host_.Pozic(), host_.WWord(), Reader.GetEncoding()});
    list.RemoveDuplicates();

    const int fileString = host_.FileString();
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
    platform::StoreBatch oneCommit;
    const std::string previous = OpenDialog1.FileName;
    if (!OpenDialog1.Execute(context_.Window)) {
        CompleteHalt(halted);
        return;
    }
    const std::string name = OpenDialog1.FileName;
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(name, codepages::Detect,
                                                           openOptions(host_.SaveStat(), progress));
    if (!document) {
        OpenDialog1.FileName = previous;
        CompleteHalt(halted);
        return;
    }
    SaveLeftPosition();
    if (!Reader.Open(document->readerPath, document->kod)) {
        OpenDialog1.FileName = previous;
        CompleteHalt(halted);
        return;
    }
    host_.SetTitle(documenttexts::Caption(name));
    host_.SetPozic(0);
    host_.SetWWord(0);
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
}

void DocumentCommands::FilesDropped(const QStringList& paths) {
    if (paths.isEmpty()) return;
    OpenDroppedFile(QFile::encodeName(paths.last()).toStdString());
}

void DocumentCommands::OpenDroppedFile(const std::string& dropped) {
    platform::StoreBatch oneCommit;
    const std::string path =
        ResolveDroppedPath(dropped, platform::CurrentDir(), platform::ProgramDir());
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(path, codepages::Detect,
                                                           openOptions(host_.SaveStat(), progress));
    if (!document) return;
    SaveLeftPosition();
    if (!Reader.Open(document->readerPath, document->kod)) {
        // A name given on the command line has had no dialog to check it.
        platform::messages().show(cp1251::fromQString(documenttexts::NotOpened(path)),
                                  platform::MsgKind::Warning);
        return;
    }
    host_.SetTitle(documenttexts::Caption(path));
    OpenDialog1.FileName = path;
    host_.SetPozic(0);
    host_.SetWWord(0);
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
    // A drop does not stop reading: it goes on from the new document's first character,
    // composed afresh.
    if (host_.Running()) {
        host_.StartStop();
        host_.StartStop();
    }
}

bool DocumentCommands::ReopenStoredDocument(int kod, std::int64_t pozic, std::int64_t words) {
    if (OpenDialog1.FileName.empty()) return false;
    BookProgressDialog progress(context_.Window);
    const auto document = documentopening::PrepareDocument(
        OpenDialog1.FileName, kod, {StoreMode != "notsave", progress.Callback()});
    if (!document || !Reader.Open(document->readerPath, document->kod)) return false;
    host_.SetTitle(documenttexts::Caption(OpenDialog1.FileName));
    host_.SetTextLength(Reader.CharCount());
    host_.SetPozic(pozic);
    host_.SetWWord(words);
    // A position beyond a document that has since grown shorter stays as stored: the next
    // start finds the end reached and begins again at the first character.
    host_.SeekReader();
    ShowDocumentOpened(document->kod, false);
    return true;
}

void DocumentCommands::ReadBuferClick() {
    const bool halted = HaltForOpen();
    platform::StoreBatch oneCommit;
    const bool wasClipboard = ClipboardIsDocument();
    const QString previousCaption = host_.Title();
    host_.SetTitle(cp1251::toQString(Rus->TitleClipboardReading));
    const int oldKod = Reader.GetEncoding();
    if (!Reader.LoadClipboard()) {
        CompleteHalt(halted);
        if (wasClipboard) {
            host_.NoDocument();
            context_.N11->menuAction()->setEnabled(false);
        } else {
            host_.SetTitle(previousCaption);
        }
        platform::ShowMessage(Rus->MsgClipboardFailed);
        return;
    }
    host_.SetTitle(cp1251::toQString(Rus->TitleClipboardData));
    // The file left keeps its place; a path that was never opened (no document loaded)
    // must not have its stored place overwritten.
    const std::string& path = OpenDialog1.FileName;
    if (!wasClipboard && !path.empty() && host_.CanStart()) {
        TRegOrIni store;
        if (store.ReadString(recent::Section, recent::PathKey, "") == path)
            recent::WritePosition(store, host_.Pozic(), host_.WWord(), oldKod);
    }
    UpdateRecentFiles(false);
    host_.SetPozic(0);
    host_.SetWWord(0);
    ShowDocumentOpened(codepages::Detect, true);
}

void DocumentCommands::SaveBuferClick() {
    const bool halted = HaltForOpen();
    if (!SaveDialog1.Execute(context_.Window)) {
        CompleteHalt(halted);
        return;
    }
    const std::string name = SaveDialog1.FileName;
    const int kod = Reader.GetEncoding();
    if (!Reader.SaveCopyAs(name)) {
        const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
        platform::ShowMessage(Rus->MsgNotCreatedHead + cp1251::fromQString(shown) +
                              Rus->MsgNotCreatedTail);
        CompleteHalt(halted);
        return;
    }
    // The file holds the same bytes: it is read on in the encoding chosen for the text,
    // whatever detection would make of it.
    if (Reader.GetEncoding() != kod) Reader.SetEncoding(kod);
    host_.SetTitle(documenttexts::Caption(name));
    OpenDialog1.FileName = name;
    UpdateRecentFiles(true);
    host_.SeekReader();
    ShowFileSize(codepages::Detect);
    context_.SaveBufer->setVisible(false);
    CompleteHalt(halted);
}

void DocumentCommands::File1Click(QAction* item) {
    const bool halted = HaltForOpen();
    platform::StoreBatch oneCommit;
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
    if (path == OpenDialog1.FileName && host_.CanStart() && !ClipboardIsDocument())
        storedKod = Reader.GetEncoding();
    BookProgressDialog progress(context_.Window);
    const auto document =
        documentopening::PrepareDocument(path, storedKod, openOptions(host_.SaveStat(), progress));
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
    if (!Reader.Open(document->readerPath, kod)) {
        CompleteHalt(halted);
        return;
    }
    host_.SetTitle(documenttexts::Caption(path));
    OpenDialog1.FileName = path;
    // A damaged store may hold negative values; reading starts at the beginning then.
    host_.SetPozic(std::max<std::int64_t>(stored.Pozic, 0));
    host_.SetWWord(std::max<std::int64_t>(stored.WWord, 0));
    host_.SeekReader();
    UpdateRecentFiles(true);
    ShowDocumentOpened(kod, false);
}
