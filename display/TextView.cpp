#include "display/TextView.h"
#include "source/ReadingDocument.h"

#include "display/ScrollView.h"
#include "display/TargetPicture.h"
#include "platform/Anchors.h"
#include "platform/Cp1251.h"
#include "platform/PixelRatio.h"
#include "platform/PixelRatioWatch.h"
#include "platform/TImage.h"
#include "store/LiveSettings.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <initializer_list>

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

void checkOne(QAction* on, std::initializer_list<QAction*> all) {
    for (QAction* a : all)
        a->setChecked(a == on);
}

} // namespace

TextView::TextView(const TextViewContext& context)
    : ctx_(context), composer_(context.Document->Reader(), &readingMeasure_) {}

void TextView::SetUpDisplay() {
    TImage* target = ctx_.Target;
    // The designed picture; the settings dialog recolours it or replaces it later.
    target->SetPicture(targetpicture::BuiltIn());
    target->SetStretch(true);
    target->SetCenter(true);
    target->SetTransparent(true);
    // The target lies beneath the text view, which leaves its background out; the view
    // paints the target and the background itself, so a beat repaints only what changed.
    ctx_.TextImage->SetTransparent(true);
    SetOpaquePainting(true);
    scrollPole_ = new ScrollView(ctx_.ClientArea, overlay_);
    scrollPole_->hide();
    scrollPole_->stackUnder(ctx_.TextImage);
    scrollPole_->setAccessibleName(ctx_.TextImage->accessibleName());
    scrollPole_->setAccessibleDescription(ctx_.TextImage->accessibleDescription());
    scrollPole_->SetBeforePaint([this](const QRegion& area) { freshenOverlay(area); });
    ApplyFonColor();
    ratioWatch_ =
        new PixelRatioWatch(ctx_.ClientArea, [this](double ratio) { SetDevicePixelRatio(ratio); });
    SetDevicePixelRatio(ratioWatch_->Ratio());
}

void TextView::SetDevicePixelRatio(double ratio) {
    ratio = pixelratio::Valid(ratio);
    if (ratio == ratio_) return;
    ratio_ = ratio;
    pageChanges_.known = false;
    // A next screen drawn ahead at the old ratio is composed again at the new one.
    DiscardAhead(true);
    aheadBackground_ = false;
    for (TBitmap* picture : {&page_, &overlay_, &aheadPage_})
        picture->SetDevicePixelRatio(ratio);
    // The shown page is drawn again (page mode) or kept scaled until the lines scrolling in
    // replace it; the controls show copies, so they take the pictures at the new ratio.
    if (!redrawShownPage() && !ctx_.TextImage->Picture().Empty()) ctx_.TextImage->SetPicture(page_);
    if (scrollPole_) scrollPole_->update();
    layoutChanged();
}

// Composes the shown screen again from where it began, into the page, and puts the composer,
// its line records and the reader back as they were: reading goes on as if nothing happened.
bool TextView::redrawShownPage() {
    if (!shown_.valid || regim_ != 0 || ctx_.TextImage->Picture().Empty()) return false;
    const std::int64_t textLength = shown_.key.textLength;
    AheadKey now = aheadKey(textLength);
    now.ratio = shown_.key.ratio;
    if (!(now == shown_.key)) return false;
    const std::int64_t readerAt = ctx_.Document->Reader().CharPosition();
    const LineComposer::State state = composer_.Save();
    const std::array<LineRecord, 256> records = composer_.LineRecords;
    composer_.Restore(shown_.from);
    ctx_.TextImage->SetPicture(TBitmap());
    page_.Canvas().Rectangle(0, 0, page_.Width(), page_.Height());
    for (int i = 0, y = geo_.FirstLineTop; i < geo_.LinesOnScreen; ++i, y += geo_.LinePitch)
        ComposeLine(static_cast<std::uint8_t>(i), textLength, y, true);
    composer_.LineRecords = records;
    composer_.Restore(state);
    ctx_.Document->SeekReaderTo(readerAt);
    shown_.key.ratio = ratio_;
    ctx_.TextImage->SetPicture(page_);
    return true;
}

void TextView::ConnectMenus() {
    const std::pair<QAction*, int> alignments[] = {{ctx_.AlignJustify, AlignJustify},
                                                   {ctx_.AlignCentre, AlignCentre},
                                                   {ctx_.AlignLeft, AlignLeft},
                                                   {ctx_.AlignRight, AlignRight}};
    for (const auto& [action, alignment] : alignments)
        QObject::connect(action, &QAction::triggered, ctx_.ClientArea,
                         [this, a = alignment] { SetAlignment(a); });
    QObject::connect(ctx_.PageMode, &QAction::triggered, ctx_.ClientArea, [this] { SetMode(0); });
    QObject::connect(ctx_.ScrollMode, &QAction::triggered, ctx_.ClientArea, [this] { SetMode(1); });
    if (ctx_.Settings) {
        const QString key = QStringLiteral("Trainer/ParagraphLines");
        if (ctx_.ParagraphLines) BindCheckable(ctx_.ParagraphLines, *ctx_.Settings, key);
        paragraphLines_ = ctx_.Settings->Flag(key);
        ctx_.Settings->Follow(key, ctx_.ClientArea, [this, key] {
            paragraphLines_ = ctx_.Settings->Flag(key);
            layoutChanged();
        });
    }
}

void TextView::SetArea(int width, int height) {
    geo_.AreaWidth = width;
    geo_.AreaHeight = height;
}

void TextView::InitTextArea() {
    geo_.AreaLeft = 16;
    geo_.AreaTop = 8;
    Recalc();
}

void TextView::SetReadingFont(const TFont& font) {
    font_ = font;
    ctx_.ClientArea->setFont(font.toQFont());
    QPalette pal = ctx_.ClientArea->palette();
    pal.setColor(QPalette::WindowText, toQColor(font.Color));
    ctx_.ClientArea->setPalette(pal);
}

TColor TextView::FonColor() const {
    return fromQColor(ctx_.ClientArea->palette().color(QPalette::Window));
}

void TextView::SetFonColor(TColor colour) {
    QPalette pal = ctx_.ClientArea->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    ctx_.ClientArea->setPalette(pal);
}

void TextView::SetTextMeasure(const TextMeasure* measure) {
    measureOverride_ = measure;
    composer_.SetMeasure(measure ? measure : &readingMeasure_);
}

const TextMeasure& TextView::Measure() const {
    return measureOverride_ ? *measureOverride_ : readingMeasure_;
}

void TextView::RecalcGeometry(int words, int lines, int chars) {
    if (!(readingMeasure_.Font() == font_)) readingMeasure_.SetFont(font_);
    const LabelMeasure label(ctx_.MeasureLabel);
    RecalcTextArea(geo_, margins_, lines, regim_,
                   measureOverride_ ? *measureOverride_ : static_cast<const TextMeasure&>(label));
    composer_.WordsT = words;
    composer_.SimvolT = chars;
    if (ctx_.ScreenSizeChanged) ctx_.ScreenSizeChanged(geo_.LinesOnScreen * geo_.CharsPerLine);
    SizeBitmaps();
    layoutChanged();
}

void TextView::SizeBitmaps() {
    aheadBackground_ = false;
    pageChanges_.known = false;
    for (TBitmap* picture : {&page_, &overlay_})
        picture->SetDevicePixelRatio(ratio_);
    anchors::SetBounds(ctx_.TextImage, 0, 0, geo_.AreaRight, geo_.AreaBottom);
    if (scrollPole_) anchors::SetBounds(scrollPole_, 0, 0, geo_.AreaRight, geo_.AreaBottom);
    page_.SetSize(geo_.AreaRight, 4 * geo_.LinePitch + geo_.AreaBottom);
    page_.Canvas().Font = font_;
    page_.Canvas().Brush.Color = FonColor();
    page_.Canvas().Pen.Color = FonColor();
    // Page mode: the second picture is made with the geometry, so no beat waits for its
    // memory.
    if (regim_ == 0) {
        aheadPage_.SetDevicePixelRatio(page_.DevicePixelRatio());
        aheadPage_.SetSize(page_.Width(), page_.Height());
    }
}

void TextView::SetOpaquePainting(bool on) {
    ctx_.TextImage->SetOpaqueOver(on, ctx_.Target);
}

void TextView::ApplyFonColor() {
    aheadBackground_ = false;
    const TColor colour = FonColor();
    page_.SetTransparentColor(colour);
    // The page is filled with its brush at every screen; it follows the colour at once
    // rather than at the next geometry change.
    page_.Canvas().Brush.Color = colour;
    page_.Canvas().Pen.Color = colour;
    overlay_.Canvas().Brush.Color = colour;
    overlay_.Canvas().Pen.Color = colour;
    layoutChanged();
}

void TextView::layoutChanged() {
    if (ctx_.LayoutChanged) ctx_.LayoutChanged();
}

void TextView::SetAlignment(int alignment) {
    static constexpr int kAlignments[] = {AlignJustify, AlignCentre, AlignLeft, AlignRight};
    QAction* items[] = {ctx_.AlignJustify, ctx_.AlignCentre, ctx_.AlignLeft, ctx_.AlignRight};
    ravnen_ = alignment;
    for (int i = 0; i < 4; ++i)
        if (kAlignments[i] == alignment)
            checkOne(items[i],
                     {ctx_.AlignJustify, ctx_.AlignCentre, ctx_.AlignLeft, ctx_.AlignRight});
    layoutChanged();
}

void TextView::SetMode(int mode) {
    regim_ = mode;
    checkOne(mode == 1 ? ctx_.ScrollMode : ctx_.PageMode, {ctx_.PageMode, ctx_.ScrollMode});
    Recalc();
    if (ctx_.ModeChanged) ctx_.ModeChanged();
}

void TextView::aimComposer(std::int64_t textLength, TBitmap& target, int top, bool fill) {
    composer_.LineWidth = geo_.LineWidth;
    composer_.LineLeft = geo_.LineLeft;
    composer_.SpaceWidth = geo_.SpaceWidth;
    composer_.Ravnen_Status = ravnen_;
    composer_.ParagraphLines = paragraphLines_;
    composer_.TextLength = textLength;
    composer_.Target = &target;
    composer_.TargetTop = top;
    composer_.TargetRows = geo_.LinePitch;
    composer_.FillTarget = fill;
}

void TextView::ComposeLine(std::uint8_t line, std::int64_t textLength, int top, bool filled) {
    // Straight into the page, in the line's own band.
    aimComposer(textLength, page_, top, !filled);
    composer_.ComposeLine(line);
}

void TextView::PrimeComposer(std::int64_t position, std::int64_t textLength) {
    composer_.LineWidth = geo_.LineWidth;
    composer_.SpaceWidth = geo_.SpaceWidth;
    composer_.TextLength = textLength;
    // What the priming composes is never shown; the caller placed the reader anew.
    DiscardAhead(false);
    composer_.Target = nullptr;
    composer_.PrimeComposer(position);
}

void TextView::ResetWordRing() {
    DiscardAhead(false);
    composer_.ResetWordRing();
}

void TextView::DrawScreen(std::int64_t textLength) {
    // The text view lets go of the page it shows, so drawing the new one needs no copy of
    // the old; it gets the new page below, before anything is painted.
    ctx_.TextImage->SetPicture(TBitmap());
    int y = geo_.FirstLineTop;
    TCanvas& page = page_.Canvas();
    pageChanges_.known = false;
    shown_.valid = regim_ == 0;
    shown_.key = aheadKey(textLength);
    const bool turnedAhead = ahead_.active && regim_ == 0 && ahead_.key == aheadKey(textLength);
    if (turnedAhead) {
        shown_.from = ahead_.from;
        turnToAhead(textLength);
        y += geo_.LinesOnScreen * geo_.LinePitch;
    } else {
        DiscardAhead(true);
        shown_.from = composer_.Save();
        page.Rectangle(0, 0, page_.Width(), page_.Height());
        for (int i = 0; i < geo_.LinesOnScreen; ++i) {
            ComposeLine(static_cast<std::uint8_t>(i), textLength, y, true);
            y += geo_.LinePitch;
        }
    }
    // One line above the first line's middle: the first beat moves it down by a pitch.
    TImage* target = ctx_.Target;
    anchors::SetTop(target, geo_.FirstLineTop + font_.Height() / 2 - target->height() / 2);
    if (regim_ == 1) {
        geo_.ScrollTargetTop = geo_.FirstLineTop + geo_.LinePitch;
        page.Draw(0, 2 * geo_.LinePitch, page_);
        page.FillRect({0, 0, page_.Width(), 2 * geo_.LinePitch});
        page.FillRect({0, 0, 2, page_.Height()});
        geo_.ScrollNextTop = y + geo_.LinePitch;
    }
    ctx_.TextImage->SetPicture(page_);
}

void TextView::ShowNoText() {
    DiscardAhead(false);
    shown_.valid = false;
    pageChanges_.known = false;
    ctx_.TextImage->SetPicture(TBitmap());
    if (page_.Empty()) return;
    page_.Canvas().Rectangle(0, 0, page_.Width(), page_.Height());
    ctx_.TextImage->SetPicture(page_);
}

TextView::AheadKey TextView::aheadKey(std::int64_t textLength) const {
    return AheadKey{geo_,  ravnen_,    composer_.WordsT, composer_.SimvolT, paragraphLines_,
                    font_, FonColor(), &Measure(),       textLength,        ratio_};
}

void TextView::ComposeAhead(int targetLine, std::int64_t textLength) {
    if (regim_ != 0 || !composingAhead_) return;
    const int lines = geo_.LinesOnScreen;
    const AheadKey key = aheadKey(textLength);
    if (ahead_.active && !(ahead_.key == key)) DiscardAhead(true);
    if (!ahead_.active) {
        ahead_.active = true;
        ahead_.done = 0;
        ahead_.key = key;
        ahead_.from = composer_.Save();
        ahead_.spareRecord = composer_.LineRecords[kAheadRecord];
        // The picture of a page turned before keeps the background outside the lines.
        aheadPage_.SetDevicePixelRatio(page_.DevicePixelRatio());
        aheadPage_.SetSize(page_.Width(), page_.Height());
        TCanvas& canvas = aheadPage_.Canvas();
        canvas.Font = page_.Canvas().Font;
        canvas.Brush = page_.Canvas().Brush;
        canvas.Pen = page_.Canvas().Pen;
        // Only what lies outside the lines is filled here; each line fills its own band.
        const int top = geo_.FirstLineTop, bottom = top + lines * geo_.LinePitch;
        if (!aheadBackground_) {
            canvas.Rectangle(0, 0, aheadPage_.Width(), top);
            canvas.Rectangle(0, bottom, aheadPage_.Width(), aheadPage_.Height());
        }
        aheadBackground_ = true;
    }
    // The rest of the screen spread over the line-start beats left before the turn.
    const int beatsLeft = std::max(1, lines - targetLine);
    for (int count = (lines - ahead_.done + beatsLeft - 1) / beatsLeft;
         count > 0 && ahead_.done < lines; --count)
        composeAheadLine(textLength);
}

void TextView::composeAheadLine(std::int64_t textLength) {
    aimComposer(textLength, aheadPage_, geo_.FirstLineTop + ahead_.done * geo_.LinePitch, true);
    composer_.ComposeLine(kAheadRecord);
    ahead_.records[static_cast<std::size_t>(ahead_.done)] = composer_.LineRecords[kAheadRecord];
    ++ahead_.done;
}

void TextView::turnToAhead(std::int64_t textLength) {
    while (ahead_.done < geo_.LinesOnScreen)
        composeAheadLine(textLength);
    std::copy_n(ahead_.records.begin(), geo_.LinesOnScreen, composer_.LineRecords.begin());
    composer_.LineRecords[kAheadRecord] = ahead_.spareRecord;
    ahead_.active = false;
    // The pictures change places; the one shown before takes the page after next.
    const QImage shown = page_.image();
    page_.setImage(aheadPage_.image());
    aheadPage_.setImage(shown);
}

void TextView::DiscardAhead(bool putBack) {
    if (!ahead_.active) return;
    ahead_.active = false;
    composer_.LineRecords[kAheadRecord] = ahead_.spareRecord;
    if (putBack) composer_.Restore(ahead_.from);
}

void TextView::ScrollInLine(std::uint8_t line, std::int64_t textLength) {
    ctx_.TextImage->SetPicture(TBitmap()); // no copy of the page it showed
    page_.Canvas().Draw(0, -geo_.LinePitch, page_);
    ComposeLine(line, textLength, geo_.ScrollNextTop, false);
    ctx_.TextImage->SetPicture(page_);
    anchors::SetTop(ctx_.TextImage, 0);
    // The page moved up a line: new are the band composed and the rows at the bottom that
    // the move left as they were.
    const int pitch = geo_.LinePitch, width = page_.Width();
    pageChanges_.movedUp += pitch;
    pageChanges_.changed.translate(0, -pitch);
    pageChanges_.changed |= QRect(0, geo_.ScrollNextTop, width, pitch);
    pageChanges_.changed |= QRect(0, page_.Height() - pitch, width, pitch);
}

void TextView::OverlayTarget(int scrollRow) {
    const bool sameSize = overlayMatchesPage();
    const PageChanges changes = pageChanges_;
    TImage* image = ctx_.Target;
    const TBitmap& target = image->Picture();
    const QRect bounds(0, 0, page_.Width(), page_.Height());
    const QRect next = target.Empty() ? QRect() : image->geometry();
    if (changes.known && sameSize && changes.movedUp == 0) {
        // The page stood still: the overlay is the page already but where the page changed
        // and where the target was and will be.
        const QRegion redo = (changes.changed | overlaidTarget_ | next) & bounds;
        overlayStale_ |= redo;
        freshenOverlay(redo);
    } else if (changes.known && sameSize) {
        // The page moved: the overlay takes it where the target goes now and elsewhere when
        // shown.
        overlayStale_ = bounds;
        freshenOverlay(next);
    } else {
        overlay_.SetSize(page_.Width(), page_.Height());
        overlay_.Canvas().Draw(0, 0, page_);
        overlayStale_ = QRegion();
    }
    // What the overlay shows differently from the one shown before: the page's changes and
    // the target where it was and where it is.
    QRegion changed = changes.changed | overlaidTarget_.translated(0, -changes.movedUp);
    pageChanges_ = PageChanges{true, 0, {}};
    overlaidTarget_ = QRect();
    if (!target.Empty()) {
        if (ratio_ == 1.0 && target.DevicePixelRatio() == 1.0)
            overlayTargetPixels(image);
        else
            overlayTargetSmooth(image);
        overlaidTarget_ = image->geometry();
        changed |= overlaidTarget_;
    }
    if (!scrollPole_) return;
    if (changes.known && sameSize)
        scrollPole_->ShowChanged(scrollRow, changes.movedUp, changed);
    else
        ShowScrollRows(scrollRow);
}

bool TextView::overlayMatchesPage() const {
    return overlay_.Width() == page_.Width() && overlay_.Height() == page_.Height() &&
           overlay_.DevicePixelRatio() == page_.DevicePixelRatio();
}

void TextView::freshenOverlay(const QRegion& area) {
    const QRegion due = overlayStale_ & area;
    if (due.isEmpty() || !overlayMatchesPage()) return;
    overlayStale_ -= due;
    for (const QRect& r : due) {
        const TRect band{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        overlay_.Canvas().CopyRect(band, page_.Canvas(), band);
    }
}

// The target is shown stretched to its control; it is painted the size it is shown, over
// every pixel that is not the text's colour, leaving out its own background (its
// bottom-left pixel).
void TextView::overlayTargetPixels(TImage* image) {
    const TBitmap& target = image->Picture();
    const int w = image->width(), h = image->height();
    const QImage shown = target.image().scaled(w, h).convertToFormat(QImage::Format_RGB32);
    const QRgb clear = shown.pixel(0, h - 1) | 0xFF000000u;
    const QRgb text = toRgb32(font_.Color);
    const int left = image->x(), top = image->y();
    QImage& overlay = *overlay_.Canvas().image();
    const int x0 = std::max(left, 0), x1 = std::min(left + w, overlay.width());
    const int y0 = std::max(top, 0), y1 = std::min(top + h, overlay.height());
    for (int y = y0; y < y1; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(shown.constScanLine(y - top)) - left;
        QRgb* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb pixel = in[x] | 0xFF000000u;
            if ((out[x] | 0xFF000000u) != text && pixel != clear) out[x] = pixel;
        }
    }
}

// The same at a device pixel ratio: the target is scaled smoothly to its size in device
// pixels, its background cleared first so that its edges blend into the page, and laid
// over every device pixel that is not the text's colour.
void TextView::overlayTargetSmooth(TImage* image) {
    const QImage& picture = image->Picture().image();
    const QRgb clear = picture.pixel(0, picture.height() - 1) | 0xFF000000u;
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == clear) line[x] = 0;
    }
    const int left = pixelratio::ToDevice(image->x(), ratio_);
    const int top = pixelratio::ToDevice(image->y(), ratio_);
    const int w = pixelratio::ToDevice(image->x() + image->width(), ratio_) - left;
    const int h = pixelratio::ToDevice(image->y() + image->height(), ratio_) - top;
    if (w <= 0 || h <= 0) return;
    const QImage shown = keyed.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage& page = *overlay_.Canvas().image();
    const QRgb text = toRgb32(font_.Color);
    const int x0 = std::max(left, 0), x1 = std::min(left + w, page.width());
    const int y0 = std::max(top, 0), y1 = std::min(top + h, page.height());
    for (int y = y0; y < y1; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(shown.constScanLine(y - top));
        QRgb* out = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb p = in[x - left];
            const int a = qAlpha(p);
            if (a == 0 || (out[x] | 0xFF000000u) == text) continue;
            const QRgb q = out[x];
            auto mix = [a](int s, int d) { return s + (d * (255 - a) + 127) / 255; };
            out[x] =
                qRgb(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)));
        }
    }
}

void TextView::ShowScrollRows(int scrollRow) {
    if (scrollPole_) scrollPole_->ShowFromRow(scrollRow);
}

void TextView::ShowScrollView(bool scrolling) {
    if (scrolling) {
        ctx_.TextImage->hide();
        scrollPole_->show();
    } else {
        scrollPole_->hide();
        ctx_.TextImage->show();
    }
}

void TextView::TargetDownOneLine() {
    TImage* target = ctx_.Target;
    anchors::SetBounds(target, geo_.LineLeft - target->width() / 2, target->y() + geo_.LinePitch,
                       target->width(), target->height());
}

void TextView::TargetToScrollLineStart() {
    TImage* target = ctx_.Target;
    anchors::SetBounds(target, geo_.LineLeft - target->width() / 2,
                       geo_.ScrollTargetTop - target->width() / 2 + geo_.LineHeight / 2,
                       target->width(), target->height());
}

void TextView::TargetToLineEnd() {
    TImage* target = ctx_.Target;
    anchors::SetLeft(target, geo_.AreaRight - target->width() / 2 - margins_.Rait);
}

void TextView::ShowTarget(bool shown) {
    ctx_.Target->setVisible(shown);
}
