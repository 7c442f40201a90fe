/*
 * Fills panels 1 to 4 of the status bar with the position, words read, speed and times, formatted
 * by readstats.
 */
#include "app/TForm1.h"
#include "display/ReadingStats.h"
#include "platform/Clock.h"

void TForm1::ShowReadStatus() {
    ui.StatusBar1->SetPanelText(1, readstats::ReadStatusText(Pozic, WWord));
}

void TForm1::ShowSpeed(const LineRecord& line) {
    readstats::UpdateSpeed(WordsPerMin, LettersPerMin, line,
                           static_cast<std::uint32_t>(Timer1_metranom->Interval()));
    ui.StatusBar1->SetPanelText(2, readstats::SpeedText(WordsPerMin, LettersPerMin, SpidAccount));
}

void TForm1::ShowTimes() {
    const std::int64_t s = readstats::WholeSeconds(platform::msClock(), StartClock);
    ui.StatusBar1->SetPanelText(3, readstats::RunTimeText(s));
    // The total adds the seconds since StartClock to TimePrevedSeans, which itself stays unchanged
    // here.
    ui.StatusBar1->SetPanelText(4, readstats::TotalTimeText(TimePrevedSeans + s));
}
