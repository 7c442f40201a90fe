#include "display/AdvanceTables.h"
#include "display/LineComposer.h"
#include "display/TextMeasure.h"
#include "platform/Cp1251.h"
#include "platform/TBitmap.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"
#include "tests/display/WordCorpus.h"

#include <QFontMetrics>
#include <QPainter>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every word of the corpus composed into justified lines and drawn into a band of a
// picture, against the same words drawn one by one by shaping their text at the places the
// composer gave them, into a line of their own copied into the band: the drawing before
// lines became glyph runs.
class LineDrawing : public ::testing::TestWithParam<int> {};

TEST_P(LineDrawing, GlyphRunsDrawEveryWordAsShapingItsTextDoes) {
    const int pixels = GetParam();
    const std::vector<std::string> words = wordcorpus::Corpus();
    std::string document;
    for (std::size_t i = 0; i < words.size(); ++i)
        document += words[i] + (i % 17 == 16 ? "\r\n" : " ");
    const std::string path = testenv::freshDir("line_drawing") + "corpus.txt";
    std::ofstream(path, std::ios::binary) << document;

    for (const char* face : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        {
            for (const unsigned style : {0u, unsigned(fsBold | fsItalic)}) {
                TFont font;
                font.Name = face;
                font.Style = style;
                font.Color = clNavy;
                font.SetHeight(-pixels);
                SCOPED_TRACE(std::string(face) + " " + std::to_string(pixels) + " px, style " +
                             std::to_string(style));
                const FontMeasure measure(font);
                const int pitch = measure.Height() + 3;
                const int top = 5;
                TBitmap page(1000, top + pitch + 7);
                page.Canvas().Font = font;
                page.Canvas().Brush.Color = clSilver;
                page.Canvas().Pen.Color = clSilver;
                page.Canvas().FillRect({0, 0, page.Width(), page.Height()});
                QImage before(page.Width(), page.Height(), QImage::Format_RGB32);

                TRiedFileChar reader;
                reader.Open(path, 1251);
                LineComposer composer(reader, &measure);
                composer.LineLeft = 20;
                composer.LineWidth = 960;
                composer.SpaceWidth = measure.Width(" ");
                composer.TextLength = reader.CharCount();
                composer.PrimeComposer(0);
                composer.Target = &page;
                composer.TargetTop = top;
                composer.TargetRows = pitch;

                const QFont qfont = font.toQFont();
                const int ascent = QFontMetrics(qfont, &before).ascent();
                const AdvanceTables& tables = *measure.Tables(font);
                std::size_t shown = 0, placed = 0, differing = 0;
                for (std::uint8_t record = 0;; ++record) {
                    // Alignments in turn, so that words start at every kind of place.
                    composer.Ravnen_Status = record % 4;
                    composer.ComposeLine(record);

                    QImage expected(page.Width(), pitch, QImage::Format_RGB32);
                    expected.fill(toQColor(clSilver));
                    {
                        QPainter painter(&expected);
                        painter.setFont(qfont);
                        painter.setPen(toQColor(font.Color));
                        for (const PlacedWord& w : composer.LastLine()) {
                            painter.drawText(w.Left, ascent, cp1251::toQString(w.Text));
                            QList<quint32> glyphs;
                            QList<QPointF> positions;
                            placed += tables.Place(w.Text, w.Left, ascent, glyphs, positions);
                        }
                    }
                    before.fill(toQColor(clSilver));
                    QPainter(&before).drawImage(0, top, expected);
                    shown += composer.LastLine().size();
                    if (page.image() != before && ++differing <= 3) {
                        std::string text;
                        for (const PlacedWord& w : composer.LastLine())
                            text += cp1251::toQString(w.Text).toStdString() + " ";
                        ADD_FAILURE() << "line " << int(record) << " drawn otherwise: " << text;
                    }
                    if (composer.LineRecords[record].ReachesEnd) break;
                    // Outlines are slow to draw: at that size the first lines show enough.
                    if (pixels > 64 && record == 40) break;
                }
                EXPECT_EQ(differing, 0u);
                if (pixels <= 64) {
                    EXPECT_GE(shown, words.size());
                }
                // Nearly all words are drawn from the tables; the rest are shaped.
                EXPECT_GT(placed, shown * 9 / 10);
            }
        }
    }
}

// Above 64 pixels Qt draws glyphs as outlines, and lines keep being drawn word by word.
INSTANTIATE_TEST_SUITE_P(Sizes, LineDrawing, ::testing::Values(11, 24, 96));

} // namespace
