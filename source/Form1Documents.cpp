#include "app/TForm1.h"

#include "app/ButtonGlyphs.h"
#include "history/RunLog.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Cp1251.h"
#include "platform/Dirs.h"
#include "platform/FileView.h"
#include "platform/Messages.h"
#include "source/BookProgressDialog.h"
#include "source/DocumentOpening.h"
#include "source/DocumentTexts.h"
#include "source/DroppedFile.h"
#include "source/RecentFiles.h"
#include "store/RegOrIni.h"
#include "text/Text.h"

#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

namespace {

// Image 1 of ImageList4_Button is the start glyph, image 0 the stop glyph.
void showStartButtonGlyph(TForm1& f, int index) {
    ButtonGlyphs::ShowStartButton(f.ui.SpeedButton2_Start, f.ImageList4_Button, index == 0);
}

struct EncodingItem {
    QAction* Ui::TForm1::*Item;
    int Number;
};

constexpr EncodingItem kEncodingItems[] = {
    {&Ui::TForm1::KOD_Windows1251, codepages::Windows1251},
    {&Ui::TForm1::KOD_Dos866, codepages::Dos866},
    {&Ui::TForm1::KOD_KOI8_R, codepages::Koi8R},
    {&Ui::TForm1::KOD_ISO8859_5, codepages::Iso8859_5},
    {&Ui::TForm1::KOD_Mac, codepages::Mac},
    {&Ui::TForm1::KOD_Amiga, codepages::Amiga},
    {&Ui::TForm1::KOD_Unicode, codepages::Utf16},
    {&Ui::TForm1::KOD_Utf8, codepages::Utf8},
};

QAction* encodingItem(Ui::TForm1& ui, int number) {
    for (const EncodingItem& e : kEncodingItems)
        if (e.Number == number) return ui.*e.Item;
    return nullptr;
}

std::array<QAction*, recent::MenuItems> recentItems(Ui::TForm1& ui) {
    return {ui.File1, ui.File2, ui.File3, ui.File4, ui.File5,
            ui.File6, ui.File7, ui.File8, ui.File9};
}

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

void TForm1::ConnectDocumentCommands() {
    OnTriggered(ui.N2, &TForm1::N2Click);
    OnTriggered(ui.ReadBufer, &TForm1::ReadBuferClick);
    OnTriggered(ui.SaveBufer, &TForm1::SaveBuferClick);
    connect(ui.SpeedButton1_Open, &QToolButton::clicked, this, [this] { N2Click(); });
    for (const EncodingItem& e : kEncodingItems) {
        QAction* item = ui.*e.Item;
        connect(item, &QAction::triggered, this, [this, item] { KOD_Click(item); });
    }
    for (QAction* item : recentItems(ui))
        connect(item, &QAction::triggered, this, [this, item] { File1Click(item); });
}

bool TForm1::ClipboardIsDocument() const {
    return windowTitle() == cp1251::toQString(Rus->TitleClipboardData);
}

bool TForm1::HaltForOpen() {
    if (!Running) return false;
    history::runLog().Ended(history::RunEnd::Halted, Spid(), SaveStat);
    Running = false;
    Timer1_metranom->SetEnabled(false);
    ui.N5->setText(cp1251::toQString(Rus->MenuStart));
    ui.Image1->hide();
    Face().StopSwinging();
    showStartButtonGlyph(*this, 1);
    return true;
}

// The halt leaves the reader and the composed lines where reading was, for the document
// that is loaded next. When none is (Cancel, a failure, or the same text saved as a file),
// the halt ends as an ordinary stop, so the next start reads on from Pozic.
void TForm1::CompleteHalt(bool halted) {
    if (!halted) return;
    Running = true;
    N5Click();
}

void TForm1::ShowDocumentOpened(int kod, bool fromClipboard) {
    TextLength = Reader.CharCount();
    BukPozic->SetTotal(TextLength);
    BukPozic->SetPosition(Pozic);
    View().ResetWordRing();
    ShowFileSize(kod);
    showStartButtonGlyph(*this, Running ? 0 : 1);
    ui.SpeedButton2_Start->show();
    ShowReadStatus();
    ui.N5->setEnabled(true);
    ui.N11->menuAction()->setEnabled(true);
    ui.SaveBufer->setVisible(fromClipboard);
}

void TForm1::ShowFileSize(int kod) {
    ui.StatusBar1->SetPanelText(0, documenttexts::SizePanel(Rus->FileLabel, Rus->BytesLabel,
                                                            TextLength, Reader.GetSize(),
                                                            Reader.GetEncoding()));
    if (kod == codepages::Detect) kod = Reader.GetEncoding();
    // A number without an item was read as Windows-1251: the mark follows what is in force.
    QAction* item = encodingItem(ui, kod);
    if (!item) item = encodingItem(ui, Reader.GetEncoding());
    if (item) item->setChecked(true);
}

void TForm1::KOD_Click(QAction* item) {
    const auto found = std::find_if(std::begin(kEncodingItems), std::end(kEncodingItems),
                                    [&](const EncodingItem& e) { return ui.*e.Item == item; });
    if (found == std::end(kEncodingItems)) return;
    // The composer counts characters in the unit of the encoding it started with, so a
    // running reading stops, takes the new unit and starts again at the same place.
    const bool restart = Running;
    if (restart) N5Click();
    item->setChecked(true);
    Reader.SetEncoding(found->Number);
    TextLength = Reader.CharCount();
    Pozic = Reader.CharPosition();
    BukPozic->SetTotal(TextLength);
    BukPozic->SetPosition(Pozic);
    ShowFileSize(codepages::Detect);
    if (restart) N5Click();
}

void TForm1::SaveLeftPosition() {
    if (!ui.N5->isEnabled() || ClipboardIsDocument()) return;
    TRegOrIni store;
    recent::WritePosition(store, Pozic, WWord, Reader.GetEncoding());
}

void TForm1::UpdateRecentFiles(bool opened) {
    TRegOrIni store;
    if (opened) {
        opened = recent::Storable(store, OpenDialog1.FileName);
        recent::SetCurrentListed(opened);
    }
    recent::List list;
    list.Load(store);
    if (opened) list.Insert({OpenDialog1.FileName, Pozic, WWord, Reader.GetEncoding()});
    list.RemoveDuplicates();

    const auto items = recentItems(ui);
    ui.FileRazdel->setVisible(false);
    for (QAction* item : items)
        item->setVisible(false);
    const std::vector<std::string> paths = list.MenuPaths(opened, FileString);
    for (std::size_t k = 0; k < paths.size(); ++k) {
        QAction* item = items[k];
        const QByteArray bytes = QByteArray::fromStdString(paths[k]);
        item->setData(bytes);
        item->setText(recentCaption(QFile::decodeName(bytes), ui.N1->font()));
        item->setVisible(true);
    }
    ui.FileRazdel->setVisible(!paths.empty());

    list.Save(store, FileString);
}

void TForm1::N2Click() {
    const bool halted = HaltForOpen();
    platform::StoreBatch oneCommit;
    const std::string previous = OpenDialog1.FileName;
    if (!OpenDialog1.Execute(this)) {
        CompleteHalt(halted);
        return;
    }
    const std::string name = OpenDialog1.FileName;
    BookProgressDialog progress(this);
    const auto document =
        documentopening::PrepareDocument(name, codepages::Detect, openOptions(SaveStat, progress));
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
    setWindowTitle(documenttexts::Caption(name));
    Pozic = 0;
    WWord = 0;
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
}

void TForm1::FilesDropped(const QStringList& paths) {
    if (paths.isEmpty()) return;
    OpenDroppedFile(QFile::encodeName(paths.last()).toStdString());
}

void TForm1::OpenDroppedFile(const std::string& dropped) {
    platform::StoreBatch oneCommit;
    const std::string path =
        ResolveDroppedPath(dropped, platform::CurrentDir(), platform::ProgramDir());
    BookProgressDialog progress(this);
    const auto document =
        documentopening::PrepareDocument(path, codepages::Detect, openOptions(SaveStat, progress));
    if (!document) return;
    SaveLeftPosition();
    if (!Reader.Open(document->readerPath, document->kod)) return;
    setWindowTitle(documenttexts::Caption(path));
    OpenDialog1.FileName = path;
    Pozic = 0;
    WWord = 0;
    UpdateRecentFiles(true);
    ShowDocumentOpened(document->kod, false);
    // A drop does not stop reading: it goes on from the new document's first character,
    // composed afresh.
    if (Running) {
        N5Click();
        N5Click();
    }
}

void TForm1::ReadBuferClick() {
    const bool halted = HaltForOpen();
    platform::StoreBatch oneCommit;
    const bool wasClipboard = ClipboardIsDocument();
    const QString previousCaption = windowTitle();
    setWindowTitle(cp1251::toQString(Rus->TitleClipboardReading));
    const int oldKod = Reader.GetEncoding();
    if (!Reader.LoadClipboard()) {
        CompleteHalt(halted);
        if (wasClipboard) {
            ui.SpeedButton2_Start->hide();
            ui.N5->setEnabled(false);
            ui.N11->menuAction()->setEnabled(false);
        } else {
            setWindowTitle(previousCaption);
        }
        platform::ShowMessage(Rus->MsgClipboardFailed);
        return;
    }
    setWindowTitle(cp1251::toQString(Rus->TitleClipboardData));
    // The file left keeps its place; a path that was never opened (no document loaded)
    // must not have its stored place overwritten.
    const std::string& path = OpenDialog1.FileName;
    if (!wasClipboard && !path.empty() && ui.N5->isEnabled()) {
        TRegOrIni store;
        if (store.ReadString(recent::Section, recent::PathKey, "") == path)
            recent::WritePosition(store, Pozic, WWord, oldKod);
    }
    UpdateRecentFiles(false);
    Pozic = 0;
    WWord = 0;
    ShowDocumentOpened(codepages::Detect, true);
}

void TForm1::SaveBuferClick() {
    const bool halted = HaltForOpen();
    if (!SaveDialog1.Execute(this)) {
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
    setWindowTitle(documenttexts::Caption(name));
    OpenDialog1.FileName = name;
    UpdateRecentFiles(true);
    if (Pozic > 0) Reader.Seek(Pozic - 1);
    ShowFileSize(codepages::Detect);
    ui.SaveBufer->setVisible(false);
    CompleteHalt(halted);
}

void TForm1::File1Click(QAction* item) {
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
    if (path == OpenDialog1.FileName && ui.N5->isEnabled() && !ClipboardIsDocument())
        storedKod = Reader.GetEncoding();
    BookProgressDialog progress(this);
    const auto document =
        documentopening::PrepareDocument(path, storedKod, openOptions(SaveStat, progress));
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
    setWindowTitle(documenttexts::Caption(path));
    OpenDialog1.FileName = path;
    // A damaged store may hold negative values; reading starts at the beginning then.
    Pozic = std::max<std::int64_t>(stored.Pozic, 0);
    WWord = std::max<std::int64_t>(stored.WWord, 0);
    if (Pozic > 0) Reader.Seek(Pozic - 1);
    UpdateRecentFiles(true);
    ShowDocumentOpened(kod, false);
}
