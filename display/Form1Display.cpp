/*
 * Lays out the reading form's text area and draws its screens. Font and mode settings take effect
 * through RecalcGeometry, which updates Geo, the margins and the composer's limits and then
 * resizes the bitmaps. DrawScreen composes each line into LineBitmap, copies it to PageBitmap and
 * shows the page; OverlayTarget paints the target onto a copy of that page. A change of mode
 * restarts a running reading.
 */
#include "app/TForm1.h"
#include "display/ScreenBitmaps.h"
#include "display/ScrollView.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Anchors.h"
#include "platform/Cp1251.h"

#include <QLabel>

namespace {

// Measures the way the hidden label sizes itself to its caption in the form's font.
class LabelMeasure : public TextMeasure {
public:
    explicit LabelMeasure(QLabel* label) : label_(label) {}
    int Width(std::string_view cp1251) const override {
        label_->setText(cp1251::toQString(cp1251));
        label_->adjustSize();
        return label_->width();
    }
    int Height() const override {
        label_->setText(QString());
        label_->adjustSize();
        return label_->height();
    }

private:
    QLabel* label_;
};

} // namespace

void TForm1::InitTextArea() {
    Geo.AreaLeft = 16;
    Geo.AreaTop = 8;
    RecalcGeometry(WordsT, LinesT, SimvolT);
}

TFont TForm1::ReadingFont() const {
    return ReadingFontValue;
}

// The QFont carries no colour, so the font's colour goes to the client area separately, as the
// palette's WindowText. The bitmaps keep their old font until SizeBitmaps runs.
void TForm1::SetReadingFont(const TFont& font) {
    ReadingFontValue = font;
    ui.ClientArea->setFont(font.toQFont());
    QPalette pal = ui.ClientArea->palette();
    pal.setColor(QPalette::WindowText, toQColor(font.Color));
    ui.ClientArea->setPalette(pal);
}

TColor TForm1::FonColor() const {
    return fromQColor(ui.ClientArea->palette().color(QPalette::Window));
}

void TForm1::SetFonColor(TColor colour) {
    QPalette pal = ui.ClientArea->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    ui.ClientArea->setPalette(pal);
}

// Null returns to ReadingMeasure. MeasureOverride keeps the pointer, so the object must live until
// another measure or null is set.
void TForm1::SetTextMeasure(const TextMeasure* measure) {
    MeasureOverride = measure;
    Composer.SetMeasure(measure ? measure : &ReadingMeasure);
}

const TextMeasure& TForm1::Measure() const {
    return MeasureOverride ? *MeasureOverride : ReadingMeasure;
}

// Without an override the geometry is measured with the hidden label, while Measure() gives
// ReadingMeasure, which gets the font here only when it changed. The margins travel in a local
// struct and are written back, so the form keeps the values RecalcTextArea leaves in it.
void TForm1::RecalcGeometry(int words, int lines, int chars) {
    const TFont font = ReadingFont();
    if (!(ReadingMeasure.Font() == font)) ReadingMeasure.SetFont(font);
    TextMargins margins{PoleTop, PoleBottom, PoleLeft, PoleRait, PoleInterval};
    const LabelMeasure label(ui.Label_Standart);
    RecalcTextArea(Geo, margins, lines, Regim_skrol,
                   MeasureOverride ? *MeasureOverride : static_cast<const TextMeasure&>(label));
    PoleTop = margins.Top;
    PoleBottom = margins.Bottom;
    PoleLeft = margins.Left;
    PoleRait = margins.Rait;
    PoleInterval = margins.Interval;
    Composer.WordsT = words;
    Composer.SimvolT = chars;
    // The indicator may not exist yet. Its page step is the screen's capacity in characters: 10
    // lines of 60 characters make 600.
    if (BukPozic) BukPozic->SetPageStep(Geo.LinesOnScreen * Geo.CharsPerLine);
    SizeBitmaps();
}

void TForm1::SizeBitmaps() {
    LineBitmap.SetSize(Geo.AreaRight, Geo.LinePitch);
    anchors::SetBounds(ui.Image3_Pole, 0, 0, Geo.AreaRight, Geo.AreaBottom);
    if (ScrollPole) anchors::SetBounds(ScrollPole, 0, 0, Geo.AreaRight, Geo.AreaBottom);
    // The page is four pitches taller than the area (bottom 400 and pitch 20 give 480), which
    // leaves room for the two pitches DrawScreen shifts the text down in scroll mode.
    PageBitmap.SetSize(Geo.AreaRight, 4 * Geo.LinePitch + Geo.AreaBottom);
    // The composer draws in the font of its target's canvas, so a new reading font shows in
    // composed lines only once this has run.
    LineBitmap.Canvas().Font = ReadingFont();
    PageBitmap.Canvas().Brush.Color = FonColor();
    PageBitmap.Canvas().Pen.Color = FonColor();
}

void TForm1::ApplyFonColor() {
    const TColor colour = FonColor();
    LineBitmap.Canvas().Brush.Color = colour;
    LineBitmap.Canvas().Pen.Color = colour;
    PageBitmap.SetTransparentColor(colour);
    // The page is filled with its brush at every screen; it follows the colour at once
    // rather than at the next geometry change.
    PageBitmap.Canvas().Brush.Color = colour;
    PageBitmap.Canvas().Pen.Color = colour;
    OverlayBitmap.Canvas().Brush.Color = colour;
    OverlayBitmap.Canvas().Pen.Color = colour;
}

void TForm1::ComposeLine(std::uint8_t line) {
    Composer.LineWidth = Geo.LineWidth;
    Composer.LineLeft = Geo.LineLeft;
    Composer.SpaceWidth = Geo.SpaceWidth;
    Composer.Ravnen_Status = Ravnen_Status;
    Composer.TextLength = TextLength;
    Composer.Target = &LineBitmap;
    Composer.ComposeLine(line);
}

void TForm1::PrimeComposer() {
    Composer.LineWidth = Geo.LineWidth;
    Composer.SpaceWidth = Geo.SpaceWidth;
    Composer.TextLength = TextLength;
    Composer.Target = &LineBitmap;
    // The reader stands at Pozic whenever a screen starts at a new reading position.
    Composer.PrimeComposer(Pozic);
}

// The ring holds a word already read for the next line. It is dropped when the reader is moved, or
// that word would open the line composed at the new position.
void TForm1::ResetWordRing() {
    Composer.ResetWordRing();
}

void TForm1::DrawScreen() {
    Timer1_metranom->SetEnabled(false);
    // The text view lets go of the page it shows, so drawing the new one needs no copy of
    // the old; it gets the new page below, before anything is painted.
    ui.Image3_Pole->SetPicture(TBitmap());
    int y = Geo.FirstLineTop;
    TCanvas& page = PageBitmap.Canvas();
    page.Rectangle(0, 0, PageBitmap.Width(), PageBitmap.Height());
    for (int i = 0; i < Geo.LinesOnScreen; ++i) {
        ComposeLine(static_cast<std::uint8_t>(i));
        page.Draw(0, y, LineBitmap);
        y += Geo.LinePitch;
    }
    // One line above the first line's middle: the first beat moves it down by a pitch.
    anchors::SetTop(ui.Image1,
                    Geo.FirstLineTop + ReadingFont().Height() / 2 - ui.Image1->height() / 2);
    TargetLine = 0;
    BeatPhase = false;
    // Scroll mode moves the finished page down by two pitches and clears the rows above it. With
    // the first line at 8 and a pitch of 20, that line lands at 48, one pitch below
    // ScrollTargetTop at 28.
    if (Regim_skrol == 1) {
        Geo.ScrollTargetTop = Geo.FirstLineTop + Geo.LinePitch;
        page.Draw(0, 2 * Geo.LinePitch, PageBitmap);
        page.FillRect({0, 0, PageBitmap.Width(), 2 * Geo.LinePitch});
        page.FillRect({0, 0, 2, PageBitmap.Height()});
        NextScrollLine = static_cast<std::uint8_t>(Geo.LinesOnScreen);
        Geo.ScrollNextTop = y + Geo.LinePitch;
    }
    ui.Image3_Pole->SetPicture(PageBitmap);
    // The first beat runs at once instead of after an interval. It flips BeatPhase, which
    // therefore has to be false by now.
    Timer1_metranomTimer();
    Timer1_metranom->SetEnabled(true);
}

void TForm1::OverlayTarget() {
    OverlayBitmap.SetSize(PageBitmap.Width(), PageBitmap.Height());
    OverlayBitmap.Canvas().Draw(0, 0, PageBitmap);
    const TBitmap& target = ui.Image1->Picture();
    if (target.Empty()) return;
    const int w = ui.Image1->width(), h = ui.Image1->height();
    // The target is shown stretched to its control; paint it the size it is shown.
    const QImage shown = target.image().scaled(w, h);
    // The bottom-left pixel of the stretched picture sets the transparent colour.
    const TColor clear = fromRgb32(shown.pixel(0, h - 1));
    const TColor text = ReadingFont().Color;
    const int left = ui.Image1->x(), top = ui.Image1->y();
    TCanvas& overlay = OverlayBitmap.Canvas();
    for (int c = 0; c < w; ++c) {
        for (int r = 0; r < h; ++r) {
            const TColor pixel = fromRgb32(shown.pixel(c, r));
            // A pixel in the text colour is left alone, so letters stay visible over the target.
            if (overlay.Pixel(left + c, top + r) != text && pixel != clear)
                overlay.SetPixel(left + c, top + r, pixel);
        }
    }
    ShowScrollRows();
}

void TForm1::ShowScrollRows() {
    if (ScrollPole) ScrollPole->ShowFromRow(ScrollRow);
}

namespace {

void checkOne(QAction* on, std::initializer_list<QAction*> all) {
    for (QAction* a : all)
        a->setChecked(a == on);
}

} // namespace

void TForm1::V_R_ShirinaClick() {
    Ravnen_Status = AlignJustify;
    checkOne(ui.V_R_Shirina, {ui.V_R_Shirina, ui.V_R_Centr, ui.V_R_Left, ui.V_R_Rait});
}

void TForm1::V_R_CentrClick() {
    Ravnen_Status = AlignCentre;
    checkOne(ui.V_R_Centr, {ui.V_R_Shirina, ui.V_R_Centr, ui.V_R_Left, ui.V_R_Rait});
}

void TForm1::V_R_LeftClick() {
    Ravnen_Status = AlignLeft;
    checkOne(ui.V_R_Left, {ui.V_R_Shirina, ui.V_R_Centr, ui.V_R_Left, ui.V_R_Rait});
}

void TForm1::V_R_RaitClick() {
    Ravnen_Status = AlignRight;
    checkOne(ui.V_R_Rait, {ui.V_R_Shirina, ui.V_R_Centr, ui.V_R_Left, ui.V_R_Rait});
}

void TForm1::R_S_EcranClick() {
    Regim_skrol = 0;
    checkOne(ui.R_S_Ecran, {ui.R_S_Ecran, ui.R_S_Skroling});
    RecalcGeometry(WordsT, LinesT, SimvolT);
    // The first N5Click stops the reading and the second starts it again from Pozic, so the screen
    // is redrawn in the new mode and geometry.
    if (Running) {
        N5Click();
        N5Click();
    }
}

void TForm1::R_S_SkrolingClick() {
    Regim_skrol = 1;
    checkOne(ui.R_S_Skroling, {ui.R_S_Ecran, ui.R_S_Skroling});
    RecalcGeometry(WordsT, LinesT, SimvolT);
    if (Running) {
        N5Click();
        N5Click();
    }
}
