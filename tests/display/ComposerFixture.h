/*
 * Drives a LineComposer over a real file without a window. Open writes the bytes, opens the reader
 * on them and primes the composer; each Line call then composes the next line and returns its
 * words, after which Lefts and Record describe that same line. Limits such as WordsT may be set
 * before Open, which leaves them alone.
 */
#pragma once

#include "display/LineComposer.h"
#include "display/TextMeasure.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"

#include <fstream>
#include <string>
#include <vector>

// A composer over a document written to a file, measured with every character 10 pixels
// wide, so layouts are exact.
class ComposerFixture {
public:
    static constexpr int kChar = 10;

    ComposerFixture() : measure(kChar, 20), composer(reader, &measure) {
        composer.SpaceWidth = kChar;
        composer.LineWidth = 1000;
    }

    void Open(const std::string& bytes, int encoding = 1251) {
        static int serial = 0;
        const std::string path = testenv::freshDir("composer") + std::to_string(++serial) + ".txt";
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the reader opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        lastPath = path;
        reader.Open(path, encoding);
        composer.TextLength = reader.CharCount();
        composer.ResetWordRing();
        composer.PrimeComposer(0);
    }

    // Composes the next line and returns the words drawn on it.
    std::vector<std::string> Line(std::uint8_t record = 1) {
        composer.ComposeLine(record);
        std::vector<std::string> words;
        for (const PlacedWord& w : composer.LastLine())
            words.push_back(w.Text);
        return words;
    }
    std::vector<int> Lefts() const {
        std::vector<int> lefts;
        for (const PlacedWord& w : composer.LastLine())
            lefts.push_back(w.Left);
        return lefts;
    }
    const LineRecord& Record(std::uint8_t record = 1) const { return composer.LineRecords[record]; }

    // The composer holds on to the reader and the measure, so it is declared after them: built
    // last, destroyed first.
    TRiedFileChar reader;
    std::string lastPath;
    FixedWidthMeasure measure;
    LineComposer composer;
};

using Words = std::vector<std::string>;
