#include "app/FormDocumentHost.h"

#include "app/ButtonGlyphs.h"
#include "app/TForm1.h"
#include "history/RunLog.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Cp1251.h"
#include "text/Text.h"

DocumentCommandsContext FormDocumentHost::Context() {
    Ui::TForm1& ui = form_.ui;
    DocumentCommandsContext c;
    c.Window = &form_;
    c.StatusBar1 = ui.StatusBar1;
    c.N1 = ui.N1;
    c.N2 = ui.N2;
    c.SpeedButton1_Open = ui.SpeedButton1_Open;
    c.ReadBufer = ui.ReadBufer;
    c.SaveBufer = ui.SaveBufer;
    c.FileRazdel = ui.FileRazdel;
    c.File = {ui.File1, ui.File2, ui.File3, ui.File4, ui.File5,
              ui.File6, ui.File7, ui.File8, ui.File9};
    c.N11 = ui.N11;
    c.KOD = {ui.KOD_Windows1251, ui.KOD_Dos866, ui.KOD_KOI8_R,  ui.KOD_ISO8859_5,
             ui.KOD_Mac,         ui.KOD_Amiga,  ui.KOD_Unicode, ui.KOD_Utf8};
    c.Host = this;
    return c;
}

std::int64_t FormDocumentHost::Pozic() const {
    return form_.Pozic;
}
void FormDocumentHost::SetPozic(std::int64_t pozic) {
    form_.Pozic = pozic;
}
std::int64_t FormDocumentHost::WWord() const {
    return form_.WWord;
}
void FormDocumentHost::SetWWord(std::int64_t words) {
    form_.WWord = words;
}
std::int64_t FormDocumentHost::TextLength() const {
    return form_.TextLength;
}
void FormDocumentHost::SetTextLength(std::int64_t length) {
    form_.TextLength = length;
}

bool FormDocumentHost::Running() const {
    return form_.Running;
}

bool FormDocumentHost::HaltReading() {
    if (!form_.Running) return false;
    history::runLog().Ended(history::RunEnd::Halted, form_.Spid(), form_.SaveStat);
    form_.Running = false;
    form_.Timer1_metranom->SetEnabled(false);
    form_.ui.N5->setText(cp1251::toQString(Rus->MenuStart));
    form_.ui.Image1->hide();
    form_.Face().StopSwinging();
    ButtonGlyphs::ShowStartButton(form_.ui.SpeedButton2_Start, form_.ImageList4_Button, false);
    return true;
}

void FormDocumentHost::EndHalt() {
    form_.Running = true;
    form_.N5Click();
}

void FormDocumentHost::StartStop() {
    form_.N5Click();
}

bool FormDocumentHost::CanStart() const {
    return form_.ui.N5->isEnabled();
}

void FormDocumentHost::ShowPlace() {
    form_.BukPozic->SetTotal(form_.TextLength);
    form_.BukPozic->SetPosition(form_.Pozic);
}

void FormDocumentHost::DocumentLoaded() {
    ShowPlace();
    form_.View().ResetWordRing();
    // Image 0 of ImageList4_Button is the stop glyph, shown while reading runs.
    ButtonGlyphs::ShowStartButton(form_.ui.SpeedButton2_Start, form_.ImageList4_Button,
                                  form_.Running);
    form_.ui.SpeedButton2_Start->show();
    form_.ShowReadStatus();
    form_.ui.N5->setEnabled(true);
}

void FormDocumentHost::NoDocument() {
    form_.ui.SpeedButton2_Start->hide();
    form_.ui.N5->setEnabled(false);
}

QString FormDocumentHost::Title() const {
    return form_.windowTitle();
}
void FormDocumentHost::SetTitle(const QString& title) {
    form_.setWindowTitle(title);
}

bool FormDocumentHost::SaveStat() const {
    return form_.SaveStat;
}
int FormDocumentHost::FileString() const {
    return form_.FileString;
}
