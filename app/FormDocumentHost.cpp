/*
 * Lets the document commands work on the main window through an interface: calls are passed on to
 * the reading session, the view or the window's widgets. The host keeps nothing but a reference to
 * the form, which must outlive it; the position and the text length live in the session. Context()
 * hands the commands their widgets and this host, and DocumentLoaded() and NoDocument() then
 * switch the start controls on and off.
 */
#include "app/FormDocumentHost.h"

#include "app/TForm1Widgets.h"
#include "indicator/BukPozicUnit.h"

DocumentCommandsContext FormDocumentHost::Context() {
    Ui::TForm1& ui = form_.Widgets();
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
    // The order matters: the commands receive these actions by index, from KOD_Windows1251 at 0 to
    // KOD_Utf8 at 7.
    c.KOD = {ui.KOD_Windows1251, ui.KOD_Dos866, ui.KOD_KOI8_R,  ui.KOD_ISO8859_5,
             ui.KOD_Mac,         ui.KOD_Amiga,  ui.KOD_Unicode, ui.KOD_Utf8};
    // The context holds plain pointers to the form, its widgets and this host, so it must not be
    // used after they are gone.
    c.Host = this;
    return c;
}

std::int64_t FormDocumentHost::Pozic() const {
    return form_.Session().Pozic();
}
void FormDocumentHost::SetPozic(std::int64_t pozic) {
    form_.Session().SetPozic(pozic);
}
std::int64_t FormDocumentHost::WWord() const {
    return form_.Session().WWord();
}
void FormDocumentHost::SetWWord(std::int64_t words) {
    form_.Session().SetWWord(words);
}
std::int64_t FormDocumentHost::TextLength() const {
    return form_.Session().TextLength();
}
void FormDocumentHost::SetTextLength(std::int64_t length) {
    form_.Session().SetTextLength(length);
}
void FormDocumentHost::SeekReader() {
    form_.Session().SeekReader();
}

bool FormDocumentHost::Running() const {
    return form_.Session().Running();
}

bool FormDocumentHost::HaltReading() {
    return form_.Session().Halt();
}

// A halt comes in two parts: HaltReading() asks the session for it, and this call completes it.
void FormDocumentHost::EndHalt() {
    form_.Session().CompleteHalt(true);
}

// Goes through the form's own N5 handler, so a start made by a command takes the same path as one
// made by the user.
void FormDocumentHost::StartStop() {
    form_.N5Click();
}

// The enabled state of N5 is the only record of this here; DocumentLoaded() sets it and
// NoDocument() clears it.
bool FormDocumentHost::CanStart() const {
    return form_.Widgets().N5->isEnabled();
}

void FormDocumentHost::ShowPlace() {
    ReadingSession& session = form_.Session();
    // The total goes first, so that the new place is not set against the previous document's
    // length.
    session.Indicator()->SetTotal(session.TextLength());
    session.Indicator()->SetPosition(session.Pozic());
    // The text area follows the document and the place in it.
    session.ShowStoppedScreenSoon();
}

// The session must already hold the new length and position, because ShowPlace() reads both from
// it.
void FormDocumentHost::DocumentLoaded() {
    ShowPlace();
    form_.View().ResetWordRing();
    form_.View().ForgetShownPage();
    form_.ShowStartButton(form_.Session().Running());
    form_.Widgets().SpeedButton2_Start->show();
    form_.Session().ShowReadStatus();
    form_.Widgets().N5->setEnabled(true);
}

void FormDocumentHost::NoDocument() {
    form_.View().ForgetShownPage();
    form_.Session().ShowStoppedScreenSoon();
    form_.Widgets().SpeedButton2_Start->hide();
    form_.Widgets().N5->setEnabled(false);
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
