/*
 * Keeps the numbers behind the open book and paints it into BookBitmap. A new size, total or page
 * step goes through Relayout, which computes the sheets and the spine before it calls Redraw; a
 * new position or a press needs only Redraw. Redraw chooses the start, end or in-between picture,
 * and the method that draws it leaves the marker's place in Boundary. The next Press and the next
 * Redraw both read that place.
 */
#include "indicator/BukBook.h"

#include <cmath>

BukBook::BukBook() {
    SetColor(clYellow);
}

void BukBook::SetColor(TColor color) {
    FillColor = color;
    EdgeColor = buk::EdgeColorFor(color);
    // A new colour does not move the split, so without this Redraw would find nothing new to show.
    splitDrawn_ = false;
    Redraw();
}

void BukBook::SetDevicePixelRatio(double ratio) {
    BookBitmap.SetDevicePixelRatio(ratio);
    splitDrawn_ = false;
    Redraw();
}

bool BukBook::SetPictureHeight(int h) {
    BookBitmap.SetHeight(h);
    return Relayout();
}

bool BukBook::SetPictureWidth(int w) {
    BookBitmap.SetWidth(w);
    return Relayout();
}

bool BukBook::SetTotal(std::int64_t chars) {
    Total = chars;
    return Relayout();
}

bool BukBook::SetPosition(std::int64_t chars) {
    Position = chars;
    return Redraw();
}

bool BukBook::SetPageStep(std::int32_t chars) {
    PageStep = chars;
    return Relayout();
}

bool BukBook::Relayout() {
    // The default is stored in the member itself, so Press turns pages by it too.
    if (PageStep <= 0) PageStep = buk::kDefaultPageStep;
    const buk::Layout layout = buk::LayoutFor(Total, PageStep, Width(), Height());
    Sheets = layout.Sheets;
    SheetHeight = layout.SheetHeight;
    SpineLeft = layout.SpineLeft;
    SpineRight = layout.SpineRight;
    splitDrawn_ = false;
    return Redraw();
}

bool BukBook::Redraw() {
    TCanvas& c = BookBitmap.Canvas();
    const int W = Width(), H = Height();
    c.Brush.Style = bsSolid;
    c.Pen.Width = 1;
    c.Brush.Color = clBtnFace;
    c.Pen.Color = clBtnFace;
    c.Rectangle(0, 0, W, H);
    // The drawing methods expect the fill and edge colours to be set when they start.
    c.Brush.Color = FillColor;
    c.Pen.Color = EdgeColor;
    if (Total <= 0) return false;
    if (Position <= 0) {
        drawStart();
        splitDrawn_ = false;
        return true;
    }
    if (Position >= Total) {
        drawEnd();
        splitDrawn_ = false;
        return true;
    }
    const int left = buk::LeftSheets(Position, Total, Sheets);
    // Positions within one sheet look the same: with 20 sheets and a Total of 1000, both 510 and
    // 540 put 10 on the left, so the second needs no new picture.
    if (splitDrawn_ && Boundary == SpineLeft + left) return false;
    drawBetween(left);
    splitDrawn_ = true;
    return true;
}

namespace {

// How far sheet i of n is pushed inwards, so that the outer edge of a full stack bows in
// (0.134 is about 1 - cos 30 degrees).
int bow(int n, int i) {
    // The middle sheet is pushed in by k, the first and last by nothing. For n = 20, k is 2: i =
    // 10 gives u = 0 and a shift of 2, i = 0 gives u = 2 and no shift.
    const int k = static_cast<int>(0.134 * n);
    const double half = n / 2 - i;
    const int u = static_cast<int>(n - std::sqrt(double(n) * n - half * half));
    return k - u;
}

} // namespace

void BukBook::drawStart() {
    TCanvas& c = BookBitmap.Canvas();
    const int n = Sheets, W = Width(), H = Height(), XR = SpineRight;
    for (int i = 0; i <= n; ++i) {
        const int o = bow(n, i);
        c.Rectangle(XR - o, H - i, W - o, n - i);
        // The strip outside this sheet is painted as background, because lower sheets that reach
        // further out have already drawn there. The colours are then put back for the next sheet.
        c.Brush.Color = clBtnFace;
        c.Pen.Color = clBtnFace;
        c.Rectangle(W - o, H - i, W, n - i);
        c.Brush.Color = FillColor;
        c.Pen.Color = EdgeColor;
    }
    // One pixel outside the spine: PressAt takes such a place as no marker and uses the middle of
    // the spine.
    Boundary = XR + 1;
}

void BukBook::drawEnd() {
    TCanvas& c = BookBitmap.Canvas();
    const int n = Sheets, H = Height(), L = SpineLeft;
    for (int i = 0; i <= n; ++i) {
        const int o = bow(n, i);
        c.Rectangle(o, H - i, L + o, n - i);
        c.Brush.Color = clBtnFace;
        c.Pen.Color = clBtnFace;
        c.Rectangle(0, H - i, o, n - i);
        c.Brush.Color = FillColor;
        c.Pen.Color = EdgeColor;
    }
    Boundary = L - 1;
}

void BukBook::drawBetween(int left) {
    TCanvas& c = BookBitmap.Canvas();
    const int n = Sheets, W = Width(), H = Height(), L = SpineLeft, XR = SpineRight;
    const int right = n - left;
    // Sheets are laid from the bottom up, one pixel higher each time, with the outer edge moving
    // inwards: sheet 10 begins at 15. PressAt uses the same factor to find the slopes, so the two
    // must change together.
    for (int i = 0; i <= left; ++i)
        c.Rectangle(static_cast<int>(1.5708 * i), H - i, L, n - i);
    for (int i = 0; i <= right; ++i)
        c.Rectangle(static_cast<int>(W - 1.5708 * i), H - i, XR, n - i);
    c.Rectangle(L, n, XR, H);
    // Quarter discs at the foot of the spine: the upper right quarter around (L, y) and the
    // upper left around (XR, y), first at the sheets' top in the fill colour, then at the
    // bottom in the edge colour.
    auto discs = [&](int y) {
        c.Pie(L - left, y - left, L + left, y + left, W, y, L, y - n);
        c.Pie(XR - right, y - right, XR + right, y + right, XR, y - n, 0, y);
    };
    discs(n);
    c.Brush.Color = EdgeColor;
    discs(H);
    auto line = [&](int x0, int y0, int x1, int y1) {
        c.MoveTo(x0, y0);
        c.LineTo(x1, y1);
    };
    // Covers the outlines left along both sides of the spine and its top, so that the pages run
    // into each other.
    c.Pen.Color = FillColor;
    line(L, H - left - 2, L, n - left);
    line(L - 1, H - left - 2, L - 1, n - left);
    line(XR, H - right - 2, XR, n - right);
    line(XR - 1, H - right - 2, XR - 1, n - right);
    line(XR, n, L, n);
    line(XR, n - 1, L, n - 1);
    c.Pen.Color = EdgeColor;
    // The spine is Sheets pixels wide, one for each sheet. The marker comes last, or the lines
    // above would paint over it.
    Boundary = L + left;
    line(Boundary, H, Boundary, n - 2);
    line(Boundary - 1, H, Boundary - 1, n - 2);
}

bool BukBook::Press(int x, int y) {
    // The press is judged against the marker as last drawn, so this has to come before Redraw
    // moves it.
    const buk::Press press =
        buk::PressAt(x, y, Position, Total, PageStep, {Sheets, SheetHeight, SpineLeft, SpineRight},
                     Boundary, Width(), Height());
    Flipped = press.Flipped;
    Position = press.Position;
    return Redraw();
}
