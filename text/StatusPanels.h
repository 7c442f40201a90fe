#pragma once

// The main window's status bar: its five panels by what each shows. The document commands
// write the first, the reading session the others.
namespace statuspanel {

constexpr int kDocumentSize = 0; // the document's size in bytes
constexpr int kRead = 1;         // characters, words and pages read; widens with the window
constexpr int kSpeed = 2;        // words or letters a minute
constexpr int kRunTime = 3;      // the time of this run of the program
constexpr int kTotalTime = 4;    // the time of every run
constexpr int kCount = 5;

} // namespace statuspanel
