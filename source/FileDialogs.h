#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

// What a file dialog keeps from one showing to the next: the size the user left it at
// (0 x 0: none yet) and the folder it showed last (native path; empty: none yet).
struct DialogPlace {
    int width = 0;
    int height = 0;
    std::string folder;
    friend bool operator==(const DialogPlace&, const DialogPlace&) = default;
};

// The main window's Open and Save dialogs. FileName is a native path (UTF-8 bytes); it is
// what the dialog shows first and, after the user chose a file, the file chosen.
class TFileDialog {
public:
    enum class Kind { Open, Save };

    explicit TFileDialog(Kind kind) : DialogKind(kind) {}

    // Shows the dialog (modal). True with FileName set to the chosen file; false on Cancel,
    // with FileName unchanged.
    bool Execute(QWidget* parent);

    // The dialog opens at the place it was left, in this run or (stored with the settings)
    // an earlier one; Shown tells whether it was shown in this run, so has a place to store.
    const DialogPlace& Place() const { return place_; }
    void SetPlace(const DialogPlace& place) { place_ = place; }
    bool Shown() const { return shown_; }

    const Kind DialogKind;
    std::string FileName;

private:
    DialogPlace place_;
    bool shown_ = false;
};

namespace filedialogs {

// Answers a dialog: the chosen path, or nothing for Cancel. Tests install one that answers
// at once, so no dialog and no nested event loop is needed.
using Chooser =
    std::function<std::optional<std::string>(TFileDialog::Kind kind, const std::string& current)>;

// Installs a chooser and returns the previous one; an empty one restores the real dialogs.
Chooser setChooser(Chooser chooser);

// A file's size as the dialogs show it, in Russian: "477 байт", "1,48 КБ", "2,86 МБ".
QString FileSizeText(qint64 bytes);

// Where a dialog left at `place` starts for the current file `current`: in the folder it
// showed last, with current chosen when it lies there; without a folder, at current.
std::string StartPath(const std::string& current, const DialogPlace& place);

// The dialog's size: the one it was left at, or at first three quarters of its parent
// window, never below the toolkit's own size nor beyond the screen's free area.
void ApplySize(QFileDialog& dialog, const DialogPlace& place, const QWidget* parent);

// The dialog as designed: the Open dialog lists texts, books and documents, or all files,
// and takes only an existing file; the Save dialog lists text files, adds ".txt" to a name without
// a suffix and does not offer to replace an existing file (existing files are never overwritten).
// It starts at current when that is set.
std::unique_ptr<QFileDialog> MakeDialog(TFileDialog::Kind kind, const std::string& current,
                                        QWidget* parent);

// The Save dialog's confirmation for a name that does not exist yet: asks whether to create
// the file (true for Yes). A name that exists needs no confirmation.
bool ConfirmCreate(const std::string& path);

} // namespace filedialogs
