#pragma once

#include "source/CodePages.h"
#include "source/DocumentHost.h"
#include "source/FileDialogs.h"
#include "source/RecentFiles.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;
class QWidget;
class TStatusBar;

// What the commands work on: the window (the dialogs' parent), the status bar whose first
// panel shows the document's size, the file menu with its commands and recent documents,
// the encoding menu and the session.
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
    DocumentHost* Host = nullptr;
};

// Opening, dropping, taking the clipboard, saving clipboard text, choosing the encoding and
// the recent documents. The Open dialog's file name is the current document's path.
class DocumentCommands : public QObject {
public:
    explicit DocumentCommands(const DocumentCommandsContext& context);

    // Connects the menu items and the open button; called once.
    void ConnectDocumentCommands();

    const std::string& DocumentPath() const { return OpenDialog1.FileName; }
    void SetDocumentPath(const std::string& path) { OpenDialog1.FileName = path; }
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
    // Opens the current path in encoding kod at the place stored for it (pozic, words), as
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

    DocumentCommandsContext context_;
    TFileDialog OpenDialog1{TFileDialog::Kind::Open};
    TFileDialog SaveDialog1{TFileDialog::Kind::Save};
    DocumentHost& host_;
    QActionGroup* EncodingGroup = nullptr;
};
