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
    // The designed picture; the settings dialog recolours it or replaces it later.
    f.ui.Image1->SetPicture(targetpicture::BuiltIn());
    f.ui.Image1->SetStretch(true);
    f.ui.Image1->SetCenter(true);
    f.ui.Image1->SetTransparent(true);
    // The target lies beneath the text view, which leaves its background out.
    f.ui.Image3_Pole->SetTransparent(true);
    f.ScrollPole = new ScrollView(f.ui.ClientArea, OverlayBitmap);
    f.ScrollPole->hide();
    f.ScrollPole->stackUnder(f.ui.Image3_Pole);
    f.ScrollPole->setAccessibleName(f.ui.Image3_Pole->accessibleName());
    f.ScrollPole->setAccessibleDescription(f.ui.Image3_Pole->accessibleDescription());

    f.Timer1_metranom->OnTimer = [&f] { f.Timer1_metranomTimer(); };
    f.Timer3_vspiska->OnTimer = [&f] { f.ShowTimes(); };
    f.OnTriggered(f.ui.V_R_Shirina, &TForm1::V_R_ShirinaClick);
    f.OnTriggered(f.ui.V_R_Centr, &TForm1::V_R_CentrClick);
    f.OnTriggered(f.ui.V_R_Left, &TForm1::V_R_LeftClick);
    f.OnTriggered(f.ui.V_R_Rait, &TForm1::V_R_RaitClick);
    f.OnTriggered(f.ui.R_S_Ecran, &TForm1::R_S_EcranClick);
    f.OnTriggered(f.ui.R_S_Skroling, &TForm1::R_S_SkrolingClick);
    f.ApplyFonColor();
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
        PrimeComposer();
        history::runLog().Started(Spid(), Regim_skrol, HistoryDocument());
        if (Regim_skrol == 1) {
            ui.Image3_Pole->hide();
            ScrollRow = 0;
            ScrollPole->show();
        }
        DrawScreen();
        Face().StartSwinging();
        ui.N5->setText(cp1251::toQString(Rus->MenuStop));
        if (Regim_skrol == 0) ui.Image1->show();
        showButtonGlyph(*this, 0);
        AccelerationRunningHook(true);
    } else {
        Running = false;
        history::runLog().Ended(history::RunEnd::Stopped, Spid(), SaveStat);
        Timer1_metranom->SetEnabled(false);
        ui.N5->setText(cp1251::toQString(Rus->MenuStart));
        ui.Image1->hide();
        Face().StopSwinging();
        if (Pozic == 0)
            Reader.Rewind();
        else
            Reader.Seek(Pozic - 1);
        ResetWordRing();
        showButtonGlyph(*this, 1);
        ScrollPole->hide();
        ui.Image3_Pole->show();
        AccelerationRunningHook(false);
    }
}

void TForm1::Timer1_metranomTimer() {
    if (!SuppressClick) Face().Click();
    SuppressClick = false;
    BeatPhase = !BeatPhase;
    TImage* target = ui.Image1;
    if (BeatPhase) {
        PendulumClock = static_cast<int>(platform::msClock());
        if (Regim_skrol == 0) {
            anchors::SetBounds(target, Geo.LineLeft - target->width() / 2,
                               target->y() + Geo.LinePitch, target->width(), target->height());
            if (TargetLine >= Geo.LinesOnScreen) {
                SuppressClick = true;
                DrawScreen();
            }
        } else {
            anchors::SetBounds(target, Geo.LineLeft - target->width() / 2,
                               Geo.ScrollTargetTop - target->width() / 2 + Geo.LineHeight / 2,
                               target->width(), target->height());
            ComposeLine(NextScrollLine);
            ++NextScrollLine;
            ui.Image3_Pole->SetPicture(TBitmap()); // no copy of the page it showed
            TCanvas& page = PageBitmap.Canvas();
            page.Draw(0, -Geo.LinePitch, PageBitmap);
            page.Draw(0, Geo.ScrollNextTop, LineBitmap);
            ui.Image3_Pole->SetPicture(PageBitmap);
            ScrollRow = 0;
            anchors::SetTop(ui.Image3_Pole, 0);
            OverlayTarget();
        }
        return;
    }

    anchors::SetLeft(target, Geo.AreaRight - target->width() / 2 - PoleRait);
    const LineRecord& line = Composer.LineRecords[TargetLine];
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
    if (Regim_skrol == 1) OverlayTarget();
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
    ResetWordRing();
    SkipToWordStart();
    if (Running) {
        N5Click();
        N5Click();
    } else {
        PrimeComposer();
        DrawScreen();
        Timer1_metranom->SetEnabled(false);
        // Composing the screen read on; a later start composes from Pozic again, as after a
        // stop.
        if (Pozic == 0)
            Reader.Rewind();
        else
            Reader.Seek(Pozic - 1);
        ResetWordRing();
    }
    ShowReadStatus();
}

void TForm1::FollowShortenedDocument() {
    // The reader ends the document where a read came back short (the file was shortened
    // while it was read); the length, the indicator and the size panel follow.
    if (Reader.CharCount() >= TextLength) return;
    TextLength = Reader.CharCount();
    Composer.TextLength = TextLength;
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
