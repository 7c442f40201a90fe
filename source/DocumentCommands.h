#pragma once

#include "source/CodePages.h"
#include "source/FileDialogs.h"
#include "source/ReadingControl.h"
#include "source/RecentFiles.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;
class QWidget;
class ReadingDocument;
class TStatusBar;

// What the commands work on: the document, the window (the dialogs' parent, whose caption
// names the document), the status bar whose first panel shows the document's size, the file
// menu with its commands and recent documents, the encoding menu, the reading session and
// two storage settings.
struct DocumentCommandsContext {
    QWidget* Window = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QMenu* N1 = nullptr; // the file menu; its font measures the recent captions
    QAction* N2 = nullptr;
    QToolButton* SpeedButton1_Open = nullptr;
    QAction* ReadBufer = nullptr;
    QAction* SaveBufer = nullptr;
    QAction* FileRazdel = nullptr;
    std::array<QAction*, recent::MenuItems> File{};
    QMenu* N11 = nullptr; // the encoding menu
    // The encoding items in the order of codepages::AllEncodings.
    std::array<QAction*, codepages::AllEncodings.size()> KOD{};
    ReadingDocument* Document = nullptr;
    ReadingControl* Reading = nullptr;
    // Whether positions and settings are kept, and how many recent documents the menu lists.
    std::function<bool()> SaveStat;
    std::function<int()> FileString;
};

// Opening, dropping, taking the clipboard, saving clipboard text, choosing the encoding and
// the recent documents. What is opened goes into the document (its reader, path, length and
// place), which then tells its listeners it is loaded.
class DocumentCommands : public QObject {
public:
    explicit DocumentCommands(const DocumentCommandsContext& context);

    // Connects the menu items and the open button; called once.
    void ConnectDocumentCommands();

    // The Open dialog's size and last folder, and whether it was shown in this run.
    const DialogPlace& OpenDialogPlace() const { return OpenDialog1.Place(); }
    void SetOpenDialogPlace(const DialogPlace& place) { OpenDialog1.SetPlace(place); }
    bool OpenDialogShown() const { return OpenDialog1.Shown(); }

    void N2Click();
    void ReadBuferClick();
    void SaveBuferClick();
    void KOD_Click(QAction* item);
    void File1Click(QAction* item);
    void FilesDropped(const QStringList& paths);
    void OpenDroppedFile(const std::string& path);
    // Opens the document's path in encoding kod at the place stored for it (pozic, words), as
    // at start; false when it no longer opens.
    bool ReopenStoredDocument(int kod, std::int64_t pozic, std::int64_t words);

    bool HaltForOpen();
    void CompleteHalt(bool halted);
    void ShowDocumentOpened(int kod, bool fromClipboard);
    void ShowFileSize(int kod);
    void UpdateRecentFiles(bool opened);
    void SaveLeftPosition();
    bool ClipboardIsDocument() const;

private:
    QAction* encodingItem(int number) const;
    QString title() const;
    void setTitle(const QString& title);

    DocumentCommandsContext context_;
    TFileDialog OpenDialog1{TFileDialog::Kind::Open};
    TFileDialog SaveDialog1{TFileDialog::Kind::Save};
    ReadingDocument& doc_;
    ReadingControl& reading_;
    QActionGroup* EncodingGroup = nullptr;
};
