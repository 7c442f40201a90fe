#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

// The window that explains the reading method; it opens a second after start unless the
// user has switched it off. The check box state is stored at exit (app/HelpWindows.h).
class TFormStartInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormStartInfo(QWidget* owner = nullptr);
    ~TFormStartInfo() override;

    // Shows the window modally. Tests replace showModalHook to answer without a nested loop.
    int ShowModal();
    static std::function<int(TFormStartInfo&)>& showModalHook();

    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox_SaveViewStartInfForm;
    QPushButton* BitBtn1;
};

// The purpose text of the window (UTF-8, five paragraphs, each beginning with a tab).
extern const char* const kStartInfoText;
// The keys of the main window, shown below the start-info text.
extern const char* const kKeysText;
