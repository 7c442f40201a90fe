#pragma once

#include "display/LineComposer.h"
#include "display/TextAreaGeometry.h"
#include "display/TextMeasure.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
#include "store/SettingsRanges.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <functional>

class PixelRatioWatch;
class QAction;
class QLabel;
class QWidget;
class ReadingDocument;
class LiveSettings;
class ScrollView;
class TImage;

// What the text view draws on and whom it tells, handed over by the window that owns it.
struct TextViewContext {
    ReadingDocument* Document = nullptr; // its reader feeds the composer
    QWidget* ClientArea = nullptr;       // holds the reading font and the background colour
    QLabel* MeasureLabel = nullptr;      // hidden label: the yardstick of line heights
    TImage* TextImage = nullptr;         // the page of lines
    TImage* Target = nullptr;            // the target picture that moves along the lines
    QAction* AlignJustify = nullptr;
    QAction* AlignCentre = nullptr;
    QAction* AlignLeft = nullptr;
    QAction* AlignRight = nullptr;
    QAction* PageMode = nullptr;
    QAction* ScrollMode = nullptr;
    QAction* ParagraphLines = nullptr; // checkable
    // The live settings: paragraph lines and their menu item follow them.
    LiveSettings* Settings = nullptr;
    // The geometry changed: the screen now holds this many characters.
    std::function<void(std::int64_t charsOnScreen)> ScreenSizeChanged;
    // The display mode changed: a running reading starts again in the new mode.
    std::function<void()> ModeChanged;
    // What a screen is laid out with changed (the geometry and with it the limits, margins,
    // font and mode; the colours, the alignment, paragraph lines, the device pixel ratio):
    // a stopped reading shows its screen again.
    std::function<void()> LayoutChanged;
};

// The text area: its geometry, the line composer and the measure it lays text out with, the
// reading font, the background colour, the limits of words, lines and characters, the
// alignment, the display mode, the margins, and the drawing of screens, lines and the target
// into the off-screen pictures.
class TextView {
public:
    explicit TextView(const TextViewContext& context);
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    // Sets up the target picture, the continuous-scroll view, the pictures' colours and
    // their device pixel ratio, which follows the screen the text area is on.
    void SetUpDisplay();
    // The alignment and mode menus.
    void ConnectMenus();

    // Geometry.
    const TextAreaGeometry& Geo() const { return geo_; }
    // The size of the area the window gives the text; RecalcGeometry derives the rest.
    void SetArea(int width, int height);
    // A test's geometry, taken as it is.
    void OverrideGeometry(const TextAreaGeometry& geo) { geo_ = geo; }
    void InitTextArea();
    void RecalcGeometry(int words, int lines, int chars);
    // RecalcGeometry with the limits in force.
    void Recalc() { RecalcGeometry(wordsT_, linesT_, simvolT_); }
    void SizeBitmaps();
    // The device pixel ratio of the off-screen pictures. A change makes them again at the
    // new ratio with the page they hold (the reading position does not move); what is
    // drawn later is drawn at the new ratio.
    double DevicePixelRatio() const { return ratio_; }
    void SetDevicePixelRatio(double ratio);
    // The page shown is no longer of the document the reader holds (another was loaded):
    // a change of ratio scales it rather than composing it again.
    void ForgetShownPage() { shown_.valid = false; }

    // Limits: words and characters per line, lines per screen (1000 = no limit).
    int WordsT() const { return wordsT_; }
    int LinesT() const { return linesT_; }
    int SimvolT() const { return simvolT_; }
    void SetWordsT(int words) { wordsT_ = words; }
    void SetLinesT(int lines) { linesT_ = lines; }
    void SetSimvolT(int chars) { simvolT_ = chars; }

    // Margins and line spacing; the geometry clamps them at the next RecalcGeometry.
    const TextMargins& Margins() const { return margins_; }
    void SetMargins(const TextMargins& margins) { margins_ = margins; }

    // Alignment (Ravnen_Status: 0 justify, 1 centre, 2 left, 3 right) and its menu marks.
    int Ravnen_Status() const { return ravnen_; }
    void SetAlignment(int alignment);
    // Display mode (Regim_skrol: 0 page by page, 1 continuous scrolling): the menu marks and
    // the geometry follow, then ModeChanged.
    int Regim_skrol() const { return regim_; }
    void SetMode(int mode);
    // Paragraph lines (the setting Trainer/ParagraphLines): a line end in the document also
    // ends the composed line. Takes effect from the next line composed.
    bool ParagraphLines() const { return paragraphLines_; }

    // The reading font (the client area's font, coloured) and the text background (its
    // colour). Setting them changes only the window; RecalcGeometry and ApplyFonColor follow.
    TFont ReadingFont() const { return font_; }
    void SetReadingFont(const TFont& font);
    TColor FonColor() const;
    void SetFonColor(TColor colour);
    void ApplyFonColor();

    // Replaces the measure of the reading font (tests lay text out with a fixed-width one);
    // null restores the reading font's.
    void SetTextMeasure(const TextMeasure* measure);
    const TextMeasure& Measure() const;

    // Composing.
    const LineComposer& Composer() const { return composer_; }
    LineComposer& Composer() { return composer_; }
    const LineRecord& Line(std::uint8_t line) const { return composer_.LineRecords[line]; }
    // The reader stands at `position` whenever a screen starts at a new reading position.
    void PrimeComposer(std::int64_t position, std::int64_t textLength);
    void ResetWordRing();

    // Drawing. DrawScreen composes a screen of lines from the reader into the page and shows
    // it, with the target one line above the first line's middle.
    void DrawScreen(std::int64_t textLength);
    // Shows the area without text: the background only (no document is loaded).
    void ShowNoText();
    // Page mode: composes and draws lines of the next screen ahead into a second picture, a
    // share of them at each line-start beat with the target on `targetLine` (1 to the last
    // line), so that turning the page (DrawScreen) is a swap of the pictures. The lines are
    // the ones DrawScreen would compose at the turn: anything that would compose or draw
    // them otherwise (the geometry, limits, alignment, font, colours, measure or length)
    // puts the composer and the reader back and the turn composes afresh.
    void ComposeAhead(int targetLine, std::int64_t textLength);
    // Drops the next screen composed ahead; with `putBack` the composer and the reader go
    // back to where the current screen ended (otherwise the caller places them anew).
    void DiscardAhead(bool putBack);
    // On by default; off, every screen is composed at its turn (tests compare the two).
    void SetComposingAhead(bool on) { composingAhead_ = on; }
    // On by default: the text view paints the background and the target beneath it itself,
    // opaquely; off, it is an ordinary Transparent control over them (tests compare the two).
    void SetOpaquePainting(bool on);
    // Lines of the next screen composed ahead so far (0 when none are).
    int LinesAhead() const { return ahead_.active ? ahead_.done : 0; }
    // Continuous mode: composes record `line` below the page and moves the page up one line.
    void ScrollInLine(std::uint8_t line, std::int64_t textLength);
    void OverlayTarget(int scrollRow);
    // Continuous mode: paints the page moved up by `scrollRow` rows.
    void ShowScrollRows(int scrollRow);
    ScrollView* Scroll() const { return scrollPole_; }
    // Switches between the page and the continuous-scroll view.
    void ShowScrollView(bool scrolling);

    // The target: to the start of the next line (page mode), to the start of the line being
    // read (continuous mode), to the end of the line.
    void TargetDownOneLine();
    void TargetToScrollLineStart();
    void TargetToLineEnd();
    void ShowTarget(bool shown);

    // The off-screen pictures: the whole screen of lines, into which each composed line is
    // drawn directly, and its copy with the target painted in (continuous mode).
    const TBitmap& PageBitmap() const { return page_; }
    const TBitmap& OverlayBitmap() const { return overlay_; }

private:
    // Composes record `line` into the page's band of rows from `top`; `filled`: the band
    // holds only the background already.
    void ComposeLine(std::uint8_t line, std::int64_t textLength, int top, bool filled);
    void overlayTargetPixels(TImage* image);
    void overlayTargetSmooth(TImage* image);

    // What lines composed ahead were composed and drawn with.
    struct AheadKey {
        TextAreaGeometry geo;
        int ravnen = 0, wordsT = 0, simvolT = 0;
        bool paragraphLines = false;
        TFont font;
        TColor fon = 0;
        const TextMeasure* measure = nullptr;
        std::int64_t textLength = 0;
        double ratio = 1.0;
        bool operator==(const AheadKey&) const = default;
    };
    AheadKey aheadKey(std::int64_t textLength) const;
    void composeAheadLine(std::int64_t textLength);
    // Points the composer at a band of a picture with the layout in force.
    void aimComposer(std::int64_t textLength, TBitmap& target, int top, bool fill);
    // Page mode: the page composed ahead becomes the shown one.
    void turnToAhead(std::int64_t textLength);
    // The record page mode never shows (a screen has at most 255 lines): lines composed
    // ahead are composed into it and kept aside.
    static constexpr std::uint8_t kAheadRecord = 255;
    struct Ahead {
        bool active = false;
        int done = 0;
        AheadKey key;
        LineComposer::State from; // where the current screen ended
        LineRecord spareRecord;   // kAheadRecord before composing ahead used it
        std::array<LineRecord, 256> records{};
    } ahead_;
    TBitmap page_;
    TBitmap overlay_;
    TBitmap aheadPage_;
    // Page mode: where the shown screen began and what it was composed with, so that it can
    // be drawn again at another device pixel ratio.
    struct ShownPage {
        bool valid = false;
        LineComposer::State from;
        AheadKey key;
    } shown_;
    bool redrawShownPage();
    void layoutChanged();
    bool composingAhead_ = true;
    // aheadPage_ shows the background outside the line bands of the current geometry.
    bool aheadBackground_ = false;

    // Continuous mode: how the page changed since the overlay was last made from it, so that
    // the scroll view repaints only that: moved up by `movedUp` rows and changed in `changed`
    // (page coordinates, after the move). Not `known` when the page or the overlay was made
    // anew (a new screen, size or ratio): the overlay is then shown whole.
    struct PageChanges {
        bool known = false;
        int movedUp = 0;
        QRegion changed;
    } pageChanges_;
    QRect overlaidTarget_; // where the overlay holds the target
    // Where the overlay does not yet hold the page (after the page moved): copied from the
    // page only when the scroll view is about to show it, since scrolling shows a few new
    // rows at a time. Never where the target lies.
    QRegion overlayStale_;
    void freshenOverlay(const QRegion& area);
    bool overlayMatchesPage() const;

    TextViewContext ctx_;
    TextAreaGeometry geo_;
    FontMeasure readingMeasure_;                   // the reading font's, kept by RecalcGeometry
    const TextMeasure* measureOverride_ = nullptr; // a test's measure, when set
    LineComposer composer_;
    ScrollView* scrollPole_ = nullptr; // continuous mode: the text moving up between beats
    PixelRatioWatch* ratioWatch_ = nullptr;
    double ratio_ = 1.0;
    TFont font_; // the font as stored and chosen, with what Qt does not keep
    int wordsT_ = settingsranges::kNoLimit, linesT_ = settingsranges::kNoLimit,
        simvolT_ = settingsranges::kNoLimit;
    int regim_ = 0;
    int ravnen_ = 0;
    bool paragraphLines_ = false;
    TextMargins margins_;
};
