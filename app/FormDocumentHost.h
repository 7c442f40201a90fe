#pragma once

#include "source/DocumentCommands.h"
#include "source/DocumentHost.h"

class TForm1;

// The document commands' view of the reading session, over the main window.
class FormDocumentHost : public DocumentHost {
public:
    explicit FormDocumentHost(TForm1& form) : form_(form) {}

    // The window's widgets and menus the commands work on, with this host.
    DocumentCommandsContext Context();

    std::int64_t Pozic() const override;
    void SetPozic(std::int64_t pozic) override;
    std::int64_t WWord() const override;
    void SetWWord(std::int64_t words) override;
    std::int64_t TextLength() const override;
    void SetTextLength(std::int64_t length) override;
    void SeekReader() override;
    bool Running() const override;
    bool HaltReading() override;
    void EndHalt() override;
    void StartStop() override;
    bool CanStart() const override;
    void ShowPlace() override;
    void DocumentLoaded() override;
    void NoDocument() override;
    QString Title() const override;
    void SetTitle(const QString& title) override;
    bool SaveStat() const override;
    int FileString() const override;

private:
    TForm1& form_;
};
