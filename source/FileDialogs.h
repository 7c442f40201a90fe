#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

// The main window's Open and Save dialogs. FileName is a native path (UTF-8 bytes); it is
// what the dialog shows first and, after the user chose a file, the file chosen.
class TFileDialog {
public:
    enum class Kind { Open, Save };

    explicit TFileDialog(Kind kind) : DialogKind(kind) {}

    // Shows the dialog (modal). True with FileName set to the chosen file; false on Cancel,
    // with FileName unchanged.
    bool Execute(QWidget* parent);

    const Kind DialogKind;
    std::string FileName;
};

namespace filedialogs {

// Answers a dialog: the chosen path, or nothing for Cancel. Tests install one that answers
// at once, so no dialog and no nested event loop is needed.
using Chooser =
    std::function<std::optional<std::string>(TFileDialog::Kind kind, const std::string& current)>;

// Installs a chooser and returns the previous one; an empty one restores the real dialogs.
Chooser setChooser(Chooser chooser);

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
