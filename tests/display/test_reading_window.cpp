/*
 * Drives the reading window as a user would, with a text loaded, the layout limited, reading
 * started and beats fired by hand, and checks the position, word count, target place and pictures
 * after each step. Starting runs the first beat at once, so beats counted from 1 are line starts
 * when odd and line ends when even, and the position moves on at line ends. Expected positions
 * come from a second composer that passes the same text alone, or from a second run of the same
 * script. Two tests at the end need no reading at all: one drives a scroll view on its own, the
 * other only seeks the reader.
 */
#include "app/TForm1Widgets.h"
#include "display/ReadingStats.h"
#include "display/ScrollView.h"
#include "platform/Cp1251.h"
#include "tests/display/ReadingWindowFixture.h"
#include "tests/support/Actions.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstdlib>
#include <random>

namespace {

// Gathers the regions a widget is asked to paint.
struct PaintRegions : QObject {
    // Returning false lets the event go on to the widget, so watching does not alter what is
    // painted. Regions add up until a test clears them, which it must do just before the step it
    // measures.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion painted;
};

// Makes words of 1 to 9 small letters from a seeded generator, so equal arguments give the same
// text and a test may call it again instead of keeping the string. A space is three times as
// likely as each other separator. No separator follows the last word, so the document ends inside
// a word. Without bare line feeds a lone carriage return takes their place.
std::string prose(int words, unsigned seed = 1, bool bareLineFeeds = true) {
    std::mt19937 gen(seed);
    const char* const separators[] = {" ", " ", " ", "\r\n", "  ", bareLineFeeds ? "\n" : "\r"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        const int length = 1 + static_cast<int>(gen() % 9);
        for (int k = 0; k < length; ++k)
            text.push_back(static_cast<char>('a' + gen() % 26));
        text += i + 1 < words ? separators[gen() % 6] : "";
    }
    return text;
}

// Counts the places where a word begins, that is a non-separator after a separator or at the
// start. Runs of separators and leading ones therefore add nothing: "\r\n  ab  c" has 2 words.
std::int64_t wordCount(const std::string& text) {
    std::int64_t words = 0;
    bool inWord = false;
    for (char ch : text) {
        const bool separator = ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t';
        if (!separator && !inWord) ++words;
        inWord = !separator;
    }
    return words;
}

// What reading the document passes line by line: the position and words after each line,
// from a composer of its own with the window's layout.
struct Passed {
    std::vector<std::int64_t> positions, words;
};

// Gives the expected course of a reading independently of the session, its beats and its page
// turns. The limits and widths are copied from the form at the time of the call, so a test that
// changes the layout must do so first, or the two would break lines at different places.
Passed composeAlone(const std::string& text, const TForm1& form, const TextMeasure& measure) {
    TRiedFileChar reader;
    const std::string path = testenv::freshDir("alone") + "doc.txt";
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the reader opens it.
    std::ofstream(path, std::ios::binary) << text;
    reader.Open(path, 1251);
    LineComposer composer(reader, &measure);
    composer.WordsT = form.View().Composer().WordsT;
    composer.SimvolT = form.View().Composer().SimvolT;
    composer.LineWidth = form.View().Geo().LineWidth;
    composer.SpaceWidth = form.View().Geo().SpaceWidth;
    composer.TextLength = reader.CharCount();
    composer.PrimeComposer(0);
    Passed p;
    std::int64_t pos = 0, words = 0;
    for (int i = 0;; ++i) {
        composer.ComposeLine(static_cast<std::uint8_t>(i));
        const LineRecord& line = composer.LineRecords[static_cast<std::uint8_t>(i)];
        pos += line.Advance();
        words += line.LineWords;
        p.positions.push_back(pos);
        p.words.push_back(words);
        if (line.ReachesEnd) break;
    }
    return p;
}

TEST_F(ReadingWindow, StartAtTheEndRestartsFromTheFirstCharacter) {
    Load(prose(50));
    // A position past the end, not just at it, must also count as the end of the document.
    form->Document().SetPozic(form->Document().TextLength() + 3);
    form->Document().SetWWord(17);
    form->N5Click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], Rus().MsgEndOfFile);
    EXPECT_TRUE(form->Session().Running());
    EXPECT_EQ(form->Document().Pozic(), 0);
    Beat();
    EXPECT_GT(form->Document().Pozic(), 0);
    // The restart sets the position back to 0 but keeps the words read so far, so the first line
    // is added to the 17 already there.
    EXPECT_EQ(form->Document().WWord(), 17 + form->View().Composer().LineRecords[0].LineWords);
    EXPECT_EQ(messages->shown.size(), 1u);
}

// The click on the start item must itself run a line-start beat, without waiting a period for the
// timer: the phase is already set and one click has sounded. Stopping turns both timers off and
// hides the target, while the page of text stays visible.
TEST_F(ReadingWindow, StartShowsTheScreenAndRunsTheFirstBeatAtOnce) {
    Load(prose(300));
    form->N5Click();
    EXPECT_TRUE(form->Session().Running());
    EXPECT_TRUE(form->Session().BeatPhase());
    EXPECT_EQ(clicks->count, 1);
    EXPECT_TRUE(form->Session().BeatTimer().Enabled());
    EXPECT_TRUE(form->Face().Timer4_Metranom_Ris().Enabled());
    EXPECT_TRUE(form->Widgets().Image1->isVisible());
    EXPECT_EQ(form->Widgets().N5->text(), QString::fromUtf8("&Стоп"));
    EXPECT_EQ(form->Session().PendulumClock(), 1000);

    form->N5Click();
    EXPECT_FALSE(form->Session().Running());
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());
    EXPECT_FALSE(form->Face().Timer4_Metranom_Ris().Enabled());
    EXPECT_FALSE(form->Widgets().Image1->isVisible());
    EXPECT_TRUE(form->Widgets().Image3_Pole->isVisible());
    EXPECT_EQ(form->Widgets().N5->text(), QString::fromUtf8("&Старт"));
}

TEST_F(ReadingWindow, FourLinesAreWalkedAndTheNinthBeatTurnsThePage) {
    Load(prose(400));
    Layout(1000, 4, 1000);
    ASSERT_EQ(form->View().Geo().LinesOnScreen, 4);
    form->N5Click();
    const TImage* target = form->Widgets().Image1;
    const int firstTop = target->y();
    // The target is centred on the ends of the line, so half its width is taken off both places.
    const int lineStart = form->View().Geo().LineLeft - target->width() / 2;
    const int lineEnd =
        form->View().Geo().AreaRight - target->width() / 2 - form->View().Margins().Rait;
    EXPECT_EQ(target->x(), lineStart);
    const QImage firstScreen = form->Widgets().Image3_Pole->Picture().image();
    std::int64_t passed = 0;
    for (int beat = 2; beat <= 8; ++beat) {
        Beat();
        const int line = (beat - 1) / 2;
        EXPECT_EQ(target->x(), beat % 2 ? lineStart : lineEnd) << beat;
        EXPECT_EQ(target->y(), firstTop + line * form->View().Geo().LinePitch) << beat;
        // Only the even beats, at line ends, add a line to the position. The sum over records 0 to
        // 3 must then equal the position after beat 8.
        if (beat % 2 == 0)
            passed +=
                form->View().Composer().LineRecords[static_cast<std::uint8_t>(line)].Advance();
    }
    EXPECT_EQ(form->Document().Pozic(), passed);
    EXPECT_EQ(form->Session().TargetLine(), 4);
    EXPECT_EQ(clicks->count, 8);

    Beat(); // the ninth: a new screen, its first line-start beat, no second click
    EXPECT_EQ(clicks->count, 9);
    EXPECT_EQ(form->Session().TargetLine(), 0);
    EXPECT_TRUE(form->Session().BeatPhase());
    EXPECT_EQ(target->y(), firstTop);
    EXPECT_EQ(target->x(), lineStart);
    EXPECT_NE(form->Widgets().Image3_Pole->Picture().image(), firstScreen);
    EXPECT_TRUE(form->Session().BeatTimer().Enabled());
}

TEST_F(ReadingWindow, StopBeforeTheFirstLineEndStartsAgainFromTheFirstCharacter) {
    Load(prose(300));
    form->N5Click();
    // The copy has pixels of its own, so what is drawn into the page bitmap by the second start
    // cannot change the picture it is compared with.
    const QImage first = form->View().PageBitmap().image().copy();
    form->N5Click();
    EXPECT_EQ(form->Document().Pozic(), 0);
    form->N5Click();
    EXPECT_EQ(form->View().PageBitmap().image(), first);
    Beat();
    // The whole screen was composed before the stop, yet no line had been read to its end. The
    // second start must compose from character 0 again, and its first line end must land where the
    // first line of the lone composer ends.
    const Passed alone = composeAlone(prose(300), *form, measure);
    EXPECT_EQ(form->Document().Pozic(), alone.positions[0]);
}

TEST_F(ReadingWindow, StopAndStartMidDocumentContinuesAtTheNextLine) {
    const std::string text = prose(600, 3);
    Load(text);
    const Passed alone = composeAlone(text, *form, measure);
    form->N5Click();
    for (int i = 0; i < 5; ++i)
        Beat(); // three line ends
    // The five beats are numbers 2 to 6, with line ends at 2, 4 and 6, so three lines are passed
    // and the position is entry 2.
    ASSERT_EQ(form->Document().Pozic(), alone.positions[2]);
    // Stop and start again. The composer had already run ahead to the end of the screen, so the
    // new screen must be composed from the position and not from where the reader was left;
    // otherwise the lines between would be skipped.
    form->N5Click();
    form->N5Click();
    std::size_t line = 3;
    for (int i = 0; i < 40 && form->Session().Running(); ++i) {
        Beat();
        // A cleared phase after a beat means that the beat ended a line, which is when the
        // position has moved. The line-start beats between are not compared.
        if (!form->Session().BeatPhase()) {
            ASSERT_EQ(form->Document().Pozic(), alone.positions[line]) << line;
            ++line;
        }
    }
}

// The three numbers of a case limit the words in a line, the lines on a screen and the characters
// in a line; 1000 is meant to be too large to bind. Each text must be passed to its last
// character, with separators counted in the position but not as words, so the totals can be
// checked against the text alone.
TEST_F(ReadingWindow, ReadingAWholeDocumentStopsAtItsEndInBothModes) {
    struct Case {
        const char* what;
        std::string text;
        int mode;
        int words, lines, chars;
    } cases[] = {
        {"page", prose(900, 7), 0, 1000, 1000, 1000},
        {"scroll", prose(900, 7), 1, 1000, 1000, 1000},
        {"page, 3 lines of 2 words", prose(500, 8), 0, 2, 3, 1000},
        {"scroll, 1 word a line", prose(700, 9), 1, 1, 1000, 1000},
        {"leading separators, no final separator", "\r\n  " + prose(300, 4, false), 0, 1000, 1000,
         20},
        {"one word", "word", 0, 1000, 1000, 1000},
    };
    // All cases share one window, so the mode is set for each of them, also for page mode: a page
    // case that follows a scrolling one would otherwise go on scrolling.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 1)
            form->R_S_SkrolingClick();
        else
            form->R_S_EcranClick();
        Load(c.text);
        Layout(c.words, c.lines, c.chars);
        form->N5Click();
        ASSERT_TRUE(ReadToTheEnd());
        EXPECT_EQ(form->Document().Pozic(), form->Document().TextLength());
        EXPECT_EQ(form->Document().WWord(), wordCount(c.text));
        // The indicator and the status panel must show the final totals, not those of the line
        // before: the end of the document is reported through them as well.
        EXPECT_EQ(form->Session().Indicator()->Position(), form->Document().TextLength());
        EXPECT_EQ(form->Widgets().StatusBar1->PanelText(1),
                  readstats::ReadStatusText(form->Document().TextLength(), wordCount(c.text)));
        EXPECT_TRUE(messages->shown.empty());
    }
}

// The next screen is composed ahead over the line-start beats, so that the turn only shows
// it. Read with and without that, every beat leaves the same position, words and target
// line, and every turn shows the same picture, also when the alignment changes in the
// middle of a screen (its lines are composed again at the turn), reading stops and starts
// or halts, and the indicator jumps.
TEST_F(ReadingWindow, ScreensComposedAheadAreTheScreensTheTurnWouldCompose) {
    struct Case {
        const char* what;
        std::string text;
        int words, lines, chars;
    } cases[] = {
        {"a screen that fits", prose(900, 11), 1000, 1000, 1000},
        {"one line", prose(300, 12), 1000, 1, 1000},
        {"two lines of three words", prose(300, 13), 3, 2, 1000},
        {"seven lines, words split at 20 characters",
         prose(200, 14) + " " + std::string(180, 'w') + " " + prose(300, 15), 1000, 7, 20},
    };
    // What one beat leaves behind. The pictures are filled only at a turn and stay null otherwise,
    // and two null pictures compare equal, so the defaulted comparison also catches a turn that
    // comes at a different beat in the two runs.
    struct Step {
        std::int64_t pozic, words;
        int line;
        bool phase;
        QImage turned, shown;
        bool operator==(const Step&) const = default;
    };
    // Plays one script over a case and returns a step for each beat. Both runs must get the same
    // actions at the same beat numbers, since the steps are compared by index; the only difference
    // allowed between them is the switch set here.
    auto read = [&](const Case& c, bool ahead) {
        form->View().SetComposingAhead(ahead);
        // The run before may have left the alignment at left, so it is set back to justified; the
        // two runs would otherwise begin with different pictures.
        testsupport::Trigger(*form, "V_R_Shirina");
        Load(c.text);
        Layout(c.words, c.lines, c.chars);
        form->N5Click();
        const TImage* target = form->Widgets().Image1;
        std::vector<Step> steps;
        int composedAhead = 0;
        for (int beat = 0; beat < 5000 && form->Session().Running(); ++beat) {
            if (beat == 9) testsupport::Trigger(*form, "V_R_Centr");
            if (beat == 31) testsupport::Trigger(*form, "V_R_Left");
            // Reading is stopped and started at once, so any lines prepared for the next screen
            // must not be taken for lines already read. The halt at beat 57 and the jump to the
            // start at beat 70 put the same demand on the two other ways of breaking off a screen.
            if (beat == 44) {
                form->N5Click();
                form->N5Click();
            }
            if (beat == 57) {
                form->Session().CompleteHalt(form->Session().Halt());
                form->N5Click();
            }
            if (beat == 70) form->Session().GoToDocumentStart();
            Beat();
            // Summed over the run only to prove that the switch works: without this, two runs that
            // both composed at the turn would agree and the test would show nothing.
            composedAhead += form->View().LinesAhead();
            // The target on the first line of a new screen.
            const bool turned = form->Session().TargetLine() == 0 && form->Session().BeatPhase();
            steps.push_back({form->Document().Pozic(), form->Document().WWord(),
                             form->Session().TargetLine(), form->Session().BeatPhase(),
                             turned ? form->View().PageBitmap().image().copy() : QImage(),
                             // The page as shown over the target beneath it.
                             turned ? form->Widgets().ClientArea->grab(target->geometry()).toImage()
                                    : QImage()});
        }
        EXPECT_FALSE(form->Session().Running());
        EXPECT_EQ(form->Document().Pozic(), form->Document().TextLength());
        // Lines are expected ahead only with the switch on and more than one line on the screen.
        // On a screen of one line the only line-start beat is the turn itself, which leaves no
        // beat to prepare the next screen in.
        EXPECT_EQ(composedAhead > 0, ahead && c.lines > 1);
        return steps;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both runs use the same window, one after the other, so the second also shows that
        // nothing prepared by the first is left to disturb it.
        const std::vector<Step> ahead = read(c, true);
        const std::vector<Step> atTheTurn = read(c, false);
        ASSERT_EQ(ahead.size(), atTheTurn.size());
        for (std::size_t i = 0; i < ahead.size(); ++i)
            ASSERT_TRUE(ahead[i] == atTheTurn[i])
                << "beat " << i << ": " << ahead[i].pozic << " " << atTheTurn[i].pozic << ", "
                << ahead[i].words << " " << atTheTurn[i].words << ", line " << ahead[i].line << " "
                << atTheTurn[i].line << ", turned " << !ahead[i].turned.isNull() << " "
                << !atTheTurn[i].turned.isNull();
    }
}

TEST_F(ReadingWindow, ScrollModeFollowsTheDocumentAcrossTheRecordWrap) {
    const std::string text = prose(3000, 11);
    Load(text);
    form->R_S_SkrolingClick();
    Layout(3, 1000, 1000); // about a thousand lines
    // Taken after the layout call, because the lone composer copies the limit of 3 words a line
    // from the form.
    const Passed alone = composeAlone(text, *form, measure);
    ASSERT_GT(alone.positions.size(), 600u);
    form->N5Click();
    EXPECT_FALSE(form->Widgets().Image3_Pole->isVisible());
    EXPECT_TRUE(form->View().Scroll()->isVisible());
    std::size_t line = 0;
    bool wrapped = false;
    while (form->Session().Running() && line < 600) {
        // The number of the next line is a byte, so it falls back to 0 after 255. A number smaller
        // than before the beat therefore marks the wrap, and 600 lines are enough to pass it.
        const std::uint8_t before = form->Session().NextScrollLine();
        Beat();
        wrapped |= form->Session().NextScrollLine() < before;
        if (!form->Session().BeatPhase()) {
            ASSERT_EQ(form->Document().Pozic(), alone.positions[line]) << line;
            ASSERT_EQ(form->Document().WWord(), alone.words[line]) << line;
            ++line;
        } else {
            // A line-start beat moves the text up by composing anew, so the scrolled row must go
            // back to 0; keeping the old row would shift the text twice.
            EXPECT_EQ(form->Session().ScrollRow(), 0);
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(line, 600u);
}

TEST_F(ReadingWindow, ScrollViewShowsTheOverlayFromTheScrolledRow) {
    Load(prose(400));
    form->R_S_SkrolingClick();
    form->N5Click();
    Beat();
    const TImage* target = form->Widgets().Image1;
    // The target is painted into the overlay where the (hidden) target control lies.
    const TColor centre = form->View().OverlayBitmap().Canvas().Pixel(
        target->x() + target->width() / 2, target->y() + 3);
    EXPECT_EQ(centre, clMaroon);
    form->Session().SetScrollRow(7);
    form->View().ShowScrollRows(form->Session().ScrollRow());
    // Pictures of different pixel formats do not compare equal in Qt, so the grabbed one is
    // brought to the format of the bitmap first.
    const QImage shown =
        form->View().Scroll()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        form->View().OverlayBitmap().image().copy(0, 7, shown.width(), shown.height());
    EXPECT_EQ(shown, expected);
}

// Continuous scrolling shows, after every beat and every step of the swing, the overlay from
// the scrolled row wherever no panel covers the view, as the window holds it (what Qt has
// painted so far, not a fresh rendering); a line-end beat paints only where the target was
// and is, and a line-start beat no more than a line and the target besides the rows that
// scrolling uncovers.
TEST_F(ReadingWindow, ScrollingPaintsOnlyWhatChanged) {
    Load(prose(600));
    form->R_S_SkrolingClick();
    form->N5Click();
    QApplication::processEvents();
    ScrollView* view = form->View().Scroll();
    const auto& ui = form->Widgets();
    // What is left of the view once the panels lying over it are taken away, in the coordinates of
    // their common parent. The comparison uses the bounding rectangle of the rest, so the panels
    // must leave a plain rectangle; any other shape would bring covered pixels into the picture.
    QRegion open(view->geometry());
    for (const QWidget* panel :
         {static_cast<const QWidget*>(ui.Panel1), static_cast<const QWidget*>(ui.Panel2),
          static_cast<const QWidget*>(ui.Panel1_Button),
          static_cast<const QWidget*>(ui.Panel2_Metranom)})
        open -= panel->geometry();
    const QRect shownPart = open.boundingRect().translated(-view->pos());
    // Reads the pixels the window already holds in its backing store after pending paint events
    // have run. Grabbing the view would paint it afresh and hide a place that was wrongly left
    // unpainted. If the store is not a picture in memory the result is null and the comparison
    // fails. Widget units are used as pixels, which holds at a device pixel ratio of 1.
    auto shown = [&] {
        QApplication::processEvents();
        QPaintDevice* device = form->backingStore()->paintDevice();
        if (device->devType() != QInternal::Image) return QImage();
        const QRect place(view->mapTo(form.get(), shownPart.topLeft()), shownPart.size());
        return static_cast<QImage*>(device)->copy(place).convertToFormat(QImage::Format_RGB32);
    };
    const TImage* target = form->Widgets().Image1;
    // What the view must show: the page with the target as the overlay holds it, whatever
    // part of the overlay was brought up to date so far.
    auto expected = [&] {
        QImage composed = form->View().PageBitmap().image().copy();
        QPainter(&composed).drawImage(target->pos(), form->View().OverlayBitmap().image(),
                                      target->geometry());
        return composed.copy(shownPart.translated(0, view->FirstRow()));
    };
    PaintRegions paints;
    view->installEventFilter(&paints);
    const int pitch = form->View().Geo().LinePitch;
    for (int beat = 0; beat < 12; ++beat) {
        const QRect was = target->geometry();
        paints.painted = QRegion();
        Beat();
        ASSERT_EQ(shown(), expected()) << "beat " << beat;
        const int row = view->FirstRow();
        // The old and the new place of the target are in page rows, while painted regions are in
        // view rows, so the first visible row is taken off before they are compared.
        const QRegion targets = (QRegion(was) | target->geometry()).translated(0, -row);
        if (!form->Session().BeatPhase()) {
            EXPECT_FALSE(paints.painted.isEmpty());
            EXPECT_TRUE((paints.painted - targets).isEmpty()) << "beat " << beat;
        } else if (beat > 0) {
            // Both sides carry the view's width, so this limits the rows: with a pitch of 30 and a
            // target of height h, at most 2 * (30 + h). The bounding rectangle also counts the
            // rows between two separate painted strips.
            EXPECT_LE(paints.painted.boundingRect().height() * view->width(),
                      2 * (pitch + target->height()) * view->width())
                << "beat " << beat;
        }
        for (const int step : {pitch / 3, 2 * pitch / 3, pitch}) {
            // The distance is taken without its sign because the first step after a beat may go
            // back: with a pitch of 30, a row left at 30 and a step to 10 uncover 20 rows at the
            // top.
            const int before = view->FirstRow();
            paints.painted = QRegion();
            form->Session().SetScrollRow(step);
            form->View().ShowScrollRows(form->Session().ScrollRow());
            ASSERT_EQ(shown(), expected()) << "beat " << beat << " row " << step;
            // A step paints only the rows it uncovers.
            EXPECT_LE(paints.painted.boundingRect().height(), std::abs(step - before))
                << "beat " << beat << " row " << step;
        }
        // Painted whole, the view shows the same: the overlay is the page but where the
        // target lies in every row it shows, also those it had no need to paint so far.
        const QImage whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(whole.copy(shownPart), expected()) << "beat " << beat;
        // Lays the page over the target's present place in a copy of the overlay. Any difference
        // from the page that remains in the visible rows would be a target left behind at an
        // earlier place, or text not brought up to date.
        QImage overlay = form->View().OverlayBitmap().image().copy();
        QPainter(&overlay).drawImage(target->pos(), form->View().PageBitmap().image(),
                                     target->geometry());
        const QRect inView = view->rect().translated(0, view->FirstRow());
        ASSERT_EQ(overlay.copy(inView), form->View().PageBitmap().image().copy(inView))
            << "beat " << beat;
    }
}

TEST_F(ReadingWindow, TheTargetLiesBeneathTheTextInPageMode) {
    // Qt stacks later children above earlier ones, so a lower index means that the target lies
    // beneath the text. It can be seen only because the background colour of the page is the
    // transparent colour.
    const QObjectList& order = form->Widgets().ClientArea->children();
    EXPECT_LT(order.indexOf(form->Widgets().Image1), order.indexOf(form->Widgets().Image3_Pole));
    EXPECT_TRUE(form->Widgets().Image3_Pole->Transparent());
    EXPECT_EQ(form->View().PageBitmap().TransparentColor(), form->View().FonColor());
    Load(prose(300));
    form->N5Click();
    // Where the target lies under the text's background, the window shows the target.
    const QImage window = form->Widgets().ClientArea->grab().toImage();
    const TImage* target = form->Widgets().Image1;
    const QPoint centre = target->geometry().center();
    // Counts target-coloured pixels in a square of 41 by 41 around the target's centre. Of its
    // 1681 pixels more than 200 are enough, since letters may cover part of the target.
    int targetPixels = 0;
    for (int dx = -20; dx <= 20; ++dx)
        for (int dy = -20; dy <= 20; ++dy)
            targetPixels += fromQColor(window.pixelColor(centre + QPoint(dx, dy))) == clNavy;
    EXPECT_GT(targetPixels, 200);
}

TEST_F(ReadingWindow, OneClickPerBeatOnlyWithTheSoundOn) {
    Load(prose(500));
    Layout(1000, 2, 1000);
    form->N5Click();
    for (int i = 0; i < 19; ++i)
        Beat(); // five page turns among them
    // The start gives one beat and the loop 19, so 20 clicks mean one for each beat, with no extra
    // click at a page turn and none missing.
    EXPECT_EQ(clicks->count, 20);
    form->N5Click();
    // The sound is switched off between two runs, so the beat that the next start runs at once
    // must be silent too; the count stays at 20 over 20 more beats.
    form->Face().SetSaund(false);
    form->N5Click();
    for (int i = 0; i < 19; ++i)
        Beat();
    EXPECT_EQ(clicks->count, 20);
}

TEST_F(ReadingWindow, IndicatorJumpStartsAtTheNextWord) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "abcdefgh ";
    Load(text);
    form->Session().Indicator()->SetPageStep(1004); // lands inside a word
    // A press on the right half moves the indicator on by one page step, here from 0 to 1004.
    // Words of 8 letters and a space begin at multiples of 9, so 1004 lies in the word that began
    // at 999, and the next one begins at 1008.
    QTest::mouseClick(form->Session().Indicator(), Qt::LeftButton, {}, QPoint(80, 50));
    ASSERT_TRUE(form->Session().Indicator()->Flipped());
    EXPECT_EQ(form->Document().Pozic(), 1008); // the word after the one at 1004 begins at 1008
    EXPECT_EQ(form->Session().Indicator()->Position(), 1008);
    EXPECT_FALSE(form->Session().Running());
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());
    // The new screen begins with that word.
    form->N5Click();
    Beat();
    EXPECT_EQ(form->Document().Pozic(), 1008 + form->View().Composer().LineRecords[0].Advance());
    // A line made of whole words with their spaces has a multiple of 9 characters; a screen begun
    // inside a word would leave a remainder.
    EXPECT_EQ(form->View().Composer().LineRecords[0].LineChars % 9, 0);
}

// The jump lands at 10, inside a word that runs from 2 to 101. The search for the next word gives
// up after 20 characters, so reading would go on at 30, in the middle of the word, rather than
// skip a long stretch of text.
TEST_F(ReadingWindow, IndicatorJumpSkipsAtMostTwentyCharacters) {
    Load("a " + std::string(100, 'b') + " c");
    form->Session().Indicator()->SetPageStep(10);
    QTest::mouseClick(form->Session().Indicator(), Qt::LeftButton, {}, QPoint(80, 50));
    ASSERT_TRUE(form->Session().Indicator()->Flipped());
    EXPECT_EQ(form->Document().Pozic(), 30);
}

TEST_F(ReadingWindow, PressThatMovesNothingLeavesTheReadingAlone) {
    Load(prose(300));
    form->N5Click();
    Beat();
    const std::int64_t pozic = form->Document().Pozic();
    // At the start of the document a press on the left half changes nothing.
    form->Session().Indicator()->SetPosition(0);
    QTest::mouseClick(form->Session().Indicator(), Qt::LeftButton, {}, QPoint(10, 50));
    ASSERT_FALSE(form->Session().Indicator()->Flipped());
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_TRUE(form->Session().Running());
}

TEST_F(ReadingWindow, MenuCommandsSetAlignmentAndMode) {
    struct Case {
        QAction* action;
        // The last item appears twice on purpose of the check: triggering a checkable action that
        // is already checked would uncheck it, and the item in force must stay checked.
        int status;
    } cases[] = {{form->Widgets().V_R_Centr, 1},
                 {form->Widgets().V_R_Left, 2},
                 {form->Widgets().V_R_Rait, 3},
                 {form->Widgets().V_R_Shirina, 0},
                 {form->Widgets().V_R_Shirina, 0}};
    for (const Case& c : cases) {
        c.action->trigger();
        EXPECT_EQ(form->View().Ravnen_Status(), c.status);
        for (QAction* a : {form->Widgets().V_R_Shirina, form->Widgets().V_R_Centr,
                           form->Widgets().V_R_Left, form->Widgets().V_R_Rait})
            EXPECT_EQ(a->isChecked(), a == c.action);
    }

    Load(prose(300));
    form->N5Click();
    const int pageFit = form->View().Geo().LinesFit;
    form->Widgets().R_S_Skroling->trigger();
    EXPECT_EQ(form->View().Regim_skrol(), 1);
    EXPECT_TRUE(form->Widgets().R_S_Skroling->isChecked());
    EXPECT_FALSE(form->Widgets().R_S_Ecran->isChecked());
    // Continuous mode composes two lines more than fit on a page, so that text is there to come
    // into view while the picture moves up.
    EXPECT_EQ(form->View().Geo().LinesFit, pageFit + 2);
    // The change of mode must not end the reading: it goes on in the new layout, with the view of
    // that mode shown and the other hidden.
    EXPECT_TRUE(form->Session().Running()); // restarted
    EXPECT_TRUE(form->View().Scroll()->isVisible());
    form->Widgets().R_S_Ecran->trigger();
    EXPECT_EQ(form->View().Regim_skrol(), 0);
    EXPECT_TRUE(form->Widgets().R_S_Ecran->isChecked());
    EXPECT_FALSE(form->View().Scroll()->isVisible());
    EXPECT_TRUE(form->Widgets().Image1->isVisible());
}

TEST_F(ReadingWindow, AlignmentChangeShowsOnTheNextComposedLine) {
    Load(prose(300));
    Layout(1000, 2, 1000);
    testsupport::Trigger(*form, "V_R_Left");
    form->N5Click();
    const QImage before = form->Widgets().Image3_Pole->Picture().image();
    testsupport::Trigger(*form, "V_R_Rait");
    // With two lines on a screen, beats 2 to 4 finish the present page. The picture must stay as
    // it was for that long, although the new alignment is already set.
    for (int beat = 2; beat <= 4; ++beat) {
        Beat();
        EXPECT_EQ(form->Widgets().Image3_Pole->Picture().image(), before) << beat;
    }
    Beat(); // the page turn composes right-aligned lines
    EXPECT_NE(form->Widgets().Image3_Pole->Picture().image(), before);
    const PlacedWord& last = form->View().Composer().LastLine().back();
    // In a right-aligned line the last word ends exactly at the right edge of the line, so its
    // left place plus its characters at a fixed width must give that edge.
    EXPECT_EQ(last.Left + kChar * static_cast<int>(last.Text.size()),
              form->View().Geo().LineLeft + form->View().Geo().LineWidth);
}

TEST_F(ReadingWindow, StatusTexts) {
    form->Document().SetPozic(6000);
    form->Document().SetWWord(850);
    form->Session().ShowReadStatus();
    EXPECT_EQ(form->Widgets().StatusBar1->PanelText(1),
              Rus().ReadLabel + "6000 (850" + Rus().WordsEqLabel + "2" + Rus().PagesLabel + ")");
    LineRecord line;
    line.LineWords = 10;
    line.LineChars = 60;
    form->Session().Tempo().SetSpid(500);
    form->Session().ShowSpeed(line);
    // (600 + 19 * 260) div 20 = 277 and (3540 + 19 * 2000) div 20 = 2077, so these values hold
    // only while the session's averages begin at 260 words and 2000 letters.
    EXPECT_EQ(form->Session().WordsPerMin(), 277u);
    EXPECT_EQ(form->Session().LettersPerMin(), 2077u);
    EXPECT_EQ(form->Widgets().StatusBar1->PanelText(2), "277" + Rus().WordsPerMinLabel);

    form->Session().SetTimePrevedSeans(7200);
    // The session has run 11107 whole seconds and 999 ms; the milliseconds must be dropped, not
    // rounded up to 3:05:08. The 7200 seconds of earlier sessions are added in the total alone,
    // which makes 5:05:07 of it.
    clock->now = form->Session().StartClock() + (3 * 3600 + 5 * 60 + 7) * 1000 + 999;
    form->Session().ClockTimer().Fire();
    EXPECT_EQ(form->Widgets().StatusBar1->PanelText(3), "3:05:07");
    EXPECT_EQ(form->Widgets().StatusBar1->PanelText(4), "005:05:07");
}

} // namespace

namespace {

// Pictures of composed screens for inspection, in the reading font, written only when
// VORNALET_SHOTS_DIR names a directory.
TEST_F(ReadingWindow, ScreenshotsOfComposedScreens) {
    const char* dir = std::getenv("VORNALET_SHOTS_DIR");
    if (!dir) GTEST_SKIP() << "set VORNALET_SHOTS_DIR to write the pictures";
    // Takes away the fixed measure used by the other tests. The layout depends on the measure, so
    // it must be computed again before a text is composed.
    form->View().SetTextMeasure(nullptr);
    form->View().Recalc();
    const std::string text = cp1251::fromQString(QString::fromUtf8(
        "Утром над рекой стоял густой туман, и старый мельник долго глядел, как из белой мглы "
        "медленно выступают ивы, крыши соседних домов и колокольня на холме.\r\nПотом он "
        "вздохнул, взял ведро и пошёл к воде, думая о том, что лето в этом году выдалось очень "
        "тёплым. На мостках сидел соседский мальчишка с удочкой и, не оборачиваясь, сказал, что "
        "рыба сегодня не клюёт совсем.\r\nМельник поставил ведро, присел рядом и стал смотреть "
        "на поплавок, который неподвижно лежал на тёмной воде. Где-то за рекой закричал петух, "
        "потом другой, и туман начал медленно подниматься над лугом.\r\n"));
    const struct {
        const char* item;
        const char* name;
    } alignments[] = {{"V_R_Shirina", "justify"},
                      {"V_R_Centr", "centre"},
                      {"V_R_Left", "left"},
                      {"V_R_Rait", "right"}};
    for (const auto& a : alignments) {
        testsupport::Trigger(*form, a.item);
        Load(text);
        form->N5Click();
        for (int i = 0; i < 4; ++i)
            Beat();
        QApplication::processEvents();
        form->grab().save(QString::fromUtf8(dir) + "/composed-" + a.name + ".png");
        // Stops the reading, so that the next alignment is set and its text loaded while nothing
        // runs.
        form->N5Click();
    }
    testsupport::Trigger(*form, "V_R_Shirina");
    form->R_S_SkrolingClick();
    Load(text);
    form->N5Click();
    for (int i = 0; i < 3; ++i)
        Beat();
    // Half a line pitch puts the picture between two lines, a state that beats alone would not
    // show.
    form->Session().SetScrollRow(form->View().Geo().LinePitch / 2);
    form->View().ShowScrollRows(form->Session().ScrollRow());
    QApplication::processEvents();
    form->grab().save(QString::fromUtf8(dir) + "/composed-scrolling.png");
}

} // namespace

// Between beats the continuous view moves up with the pendulum's swing, counted from the
// line-start beat, and never back; it does not move in page mode or while stopped.
TEST_F(ReadingWindow, ContinuousScrollStepsOnlyForwardWithTheSwing) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "word ";
    Load(text);
    form->View().SetMargins({14, 14, 14, 14, 10});
    form->View().Recalc();
    ASSERT_EQ(form->View().Geo().LinePitch, 30);
    // Sets the clock to a moment, not forward by a span, and then fires the swing timer once; a
    // smaller number than before therefore turns the clock back.
    auto tick = [this](std::int64_t ms) {
        clock->now = ms;
        form->Face().Timer4_Metranom_Ris().Fire();
    };
    tick(200);
    EXPECT_EQ(form->Session().ScrollRow(), 0) << "page mode does not scroll";
    form->R_S_SkrolingClick();
    tick(200);
    EXPECT_EQ(form->Session().ScrollRow(), 0) << "only while reading";
    // The clock is set to 0 before the start so that the swing is counted from 0 and the numbers
    // given to tick are the times since the line-start beat.
    clock->now = 0;
    form->N5Click();
    ASSERT_TRUE(form->Session().Running());
    ASSERT_EQ(form->Session().PendulumClock(), 0);
    tick(250);
    // An even rise over 1000 ms gives 30 * 250 / 1000 = 7.5 rows at this moment, rounded to 8.
    EXPECT_EQ(form->Session().ScrollRow(), 8);
    EXPECT_EQ(form->View().Scroll()->FirstRow(), 8);
    // By the clock alone the row would now be about 3, but the view keeps the furthest row it has
    // reached.
    tick(100);
    EXPECT_EQ(form->Session().ScrollRow(), 8);
    tick(1000);
    EXPECT_EQ(form->Session().ScrollRow(), 30);
    form->N5Click();
}

// Showing the same picture from a later row scrolls what is on the screen and paints only the
// rows that come into view; a changed picture is painted whole.
TEST(ScrollView, TheSamePictureMovedPaintsOnlyTheUncoveredRows) {
    TBitmap picture(200, 300);
    for (int y = 0; y < 300; ++y) {
        // Neighbouring rows differ in colour, so a picture shown even one row off would not pass
        // the comparison.
        picture.Canvas().Brush.Color = static_cast<TColor>(y * 0x010203);
        picture.Canvas().FillRect({0, y, 200, y + 1});
    }
    QWidget window;
    window.resize(200, 100);
    ScrollView view(&window, picture);
    view.setGeometry(0, 0, 200, 100);
    window.show();
    view.ShowFromRow(0);
    // Lets the first showing of the window and its full paint run out before the filter is set, or
    // they would be counted with the scrolling.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    PaintRegions paints;
    view.installEventFilter(&paints);
    view.ShowFromRow(7);
    QApplication::processEvents();
    // The view is 100 rows high, so moving from row 0 to row 7 brings in its last 7 rows, 93 to
    // 99; the others are moved on the screen without painting.
    EXPECT_EQ(paints.painted, QRegion(0, 93, 200, 7));
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.image().copy(0, 7, 200, 100));
    paints.painted = QRegion();
    picture.Canvas().Brush.Color = clRed;
    // Changes only ten rows, and the view moves by only two. The whole view must be painted all
    // the same, since moving the old pixels would keep the rows from before the change.
    picture.Canvas().FillRect({0, 50, 200, 60});
    view.ShowFromRow(9);
    QApplication::processEvents();
    EXPECT_EQ(paints.painted, QRegion(0, 0, 200, 100));
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.image().copy(0, 9, 200, 100));
}

// The one way the session puts the reader at its position: the next character read is the
// one at Pozic, from the first character to the last, and again after reading on.
TEST_F(ReadingWindow, SeekReaderPutsTheReaderAtThePosition) {
    const std::string text = "abcdef ghij";
    Load(text);
    // The places go forward, to the last character at 10, back to 0 from the end, and to the
    // middle.
    for (const int at : {0, 1, 5, 10, 0, 7}) {
        form->Document().SetPozic(at);
        form->Document().SeekReader();
        EXPECT_EQ(form->Document().Reader().NextChar(), static_cast<unsigned char>(text[at])) << at;
        // Reads one more character so that the reader stands two past the place just checked; the
        // next seek must really move it and cannot pass by finding it there already.
        form->Document().Reader().NextChar();
    }
}
