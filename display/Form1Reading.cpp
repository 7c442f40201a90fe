#include "app/TForm1.h"

#include "app/ButtonGlyphs.h"
#include "display/ScreenBitmaps.h"
#include "display/ScrollView.h"
#include "history/RunLog.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Anchors.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "settings_dialog/TargetPicture.h"
#include "text/Text.h"

#include <algorithm>

namespace {

void showButtonGlyph(TForm1& f, int index) {
    ButtonGlyphs::ShowStartButton(f.ui.SpeedButton2_Start, f.ImageList4_Button, index == 0);
}

// The reading display's controls and commands, set up before the settings are loaded into
// them.
void setUpReadingDisplay(TForm1& f) {
    f.View().SetUpDisplay();
    f.Timer1_metranom->OnTimer = [&f] { f.Timer1_metranomTimer(); };
    f.Timer3_vspiska->OnTimer = [&f] { f.ShowTimes(); };
    f.View().connectMenus();
}

} // namespace

void TForm1::CreateIndicator() {
    BukPozic = new TBukPozic(ui.Panel1_Button);
    BukPozic->OnClick = [this](Qt::MouseButton, int, int) { IndicatorClick(); };
    anchors::SetBounds(BukPozic, 192, 16, 105, 73);
    BukPozic->SetPictureHeight(73);
    BukPozic->SetPictureWidth(105);
    BukPozic->SetVisible(true);
    // The indicator is the reading display's first part of the window's construction.
    setUpReadingDisplay(*this);
}

void TForm1::N5Click() {
    if (!Running) {
        Running = true;
        if (Pozic >= TextLength) {
            platform::ShowMessage(Rus->MsgEndOfFile);
            Pozic = 0;
            Reader.Rewind();
        }
        View().PrimeComposer(Pozic, TextLength);
        const int mode = View().Regim_skrol();
        history::runLog().Started(Spid(), mode, HistoryDocument());
        if (mode == 1) {
            ScrollRow = 0;
            View().ShowScrollView(true);
        }
        DrawScreen();
        Face().StartSwinging();
        ui.N5->setText(cp1251::toQString(Rus->MenuStop));
        if (mode == 0) View().ShowTarget(true);
        showButtonGlyph(*this, 0);
        AccelerationRunningHook(true);
    } else {
        Running = false;
        history::runLog().Ended(history::RunEnd::Stopped, Spid(), SaveStat);
        Timer1_metranom->SetEnabled(false);
        ui.N5->setText(cp1251::toQString(Rus->MenuStart));
        View().ShowTarget(false);
        Face().StopSwinging();
        if (Pozic == 0)
            Reader.Rewind();
        else
            Reader.Seek(Pozic - 1);
        View().ResetWordRing();
        showButtonGlyph(*this, 1);
        View().ShowScrollView(false);
        AccelerationRunningHook(false);
    }
}

void TForm1::Timer1_metranomTimer() {
    if (!SuppressClick) Face().Click();
    SuppressClick = false;
    BeatPhase = !BeatPhase;
    TextView& view = View();
    if (BeatPhase) {
        PendulumClock = static_cast<int>(platform::msClock());
        if (view.Regim_skrol() == 0) {
            view.TargetDownOneLine();
            if (TargetLine >= view.Geo().LinesOnScreen) {
                SuppressClick = true;
                DrawScreen();
            }
        } else {
            view.TargetToScrollLineStart();
            view.ScrollInLine(NextScrollLine, TextLength);
            ++NextScrollLine;
            ScrollRow = 0;
            view.OverlayTarget(ScrollRow);
        }
        return;
    }

    view.TargetToLineEnd();
    const LineRecord& line = view.Line(TargetLine);
    FollowShortenedDocument();
    Pozic = std::min(Pozic + line.Advance(), TextLength);
    // The line that reached the end of the document takes the position to its end, also
    // when the reading began on separators the priming skipped.
    if (line.ReachesEnd) Pozic = TextLength;
    BukPozic->SetPosition(Pozic);
    WWord += line.LineWords;
    history::runLog().LineRead(line.Advance(), line.LineWords);
    if (Pozic >= TextLength) {
        history::runLog().Ended(history::RunEnd::EndOfDocument, Spid(), SaveStat);
        N5Click();
    }
    ShowReadStatus();
    ShowSpeed(line);
    ++TargetLine;
    if (view.Regim_skrol() == 1) view.OverlayTarget(ScrollRow);
}

void TForm1::IndicatorClick() {
    // A press that did not move the position leaves the reading where it is.
    if (!BukPozic->Flipped()) {
        ShowReadStatus();
        return;
    }
    Pozic = BukPozic->Position();
    if (Pozic == 0)
        Reader.Rewind();
    else
        Reader.Seek(Pozic - 1);
    View().ResetWordRing();
    SkipToWordStart();
    if (Running) {
        N5Click();
        N5Click();
    } else {
        View().PrimeComposer(Pozic, TextLength);
        DrawScreen();
        Timer1_metranom->SetEnabled(false);
        // Composing the screen read on; a later start composes from Pozic again, as after a
        // stop.
        if (Pozic == 0)
            Reader.Rewind();
        else
            Reader.Seek(Pozic - 1);
        View().ResetWordRing();
    }
    ShowReadStatus();
}

void TForm1::FollowShortenedDocument() {
    // The reader ends the document where a read came back short (the file was shortened
    // while it was read); the length, the indicator and the size panel follow.
    if (Reader.CharCount() >= TextLength) return;
    TextLength = Reader.CharCount();
    View().Composer().TextLength = TextLength;
    BukPozic->SetTotal(TextLength);
    ShowFileSize(0);
}

void TForm1::SkipToWordStart() {
    if (Pozic == 0) return;
    for (int i = 0; i < 20; ++i) {
        const unsigned char ch = Reader.NextChar();
        ++Pozic;
        if (Pozic > TextLength) {
            Pozic = TextLength;
            return;
        }
        BukPozic->SetPosition(BukPozic->Position() + 1);
        if (ch == 13 || ch == 10 || ch == 32 || ch == 9) return;
    }
}

void TForm1::DrawScreen() {
    Timer1_metranom->SetEnabled(false);
    View().DrawScreen(TextLength);
    TargetLine = 0;
    BeatPhase = false;
    if (View().Regim_skrol() == 1)
        NextScrollLine = static_cast<std::uint8_t>(View().Geo().LinesOnScreen);
    Timer1_metranomTimer();
    Timer1_metranom->SetEnabled(true);
}
