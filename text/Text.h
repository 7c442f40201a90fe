#pragma once

#include <string>

// The table of the 36 texts the program composes at run time. Every entry is a
// Windows-1251 byte string.
class text {
public:
    static constexpr int kCount = 36;

    std::string FileLabel, BytesLabel, ReadLabel, WordsEqLabel, PagesLabel, WordsPerMinLabel,
        LettersPerMinLabel, TotalLabel, MenuFile, MenuStart, MenuStop, MenuView, MenuMode, MenuHelp,
        MenuOpen, MenuExit, SoundOn, SoundOff, LinesAuto, WordsAuto, CharsAuto, MsgIniDeleting,
        MsgRegDeleting, MsgSaveOffHint, MsgEndOfFile, MsgClipboardFailed, TitleClipboardReading,
        TitleClipboardData, MsgNotCreatedHead, MsgNotCreatedTail, MsgIniImpossible,
        MsgRegImpossible, MsgIniAskRegistry, MsgCannotSave, ClearIniCaption, ClearRegCaption;

    // Entry by its number 0..35.
    const std::string& Entry(int index) const;
};

// The program's table: the 36 texts in order, made on first use and never changed after;
// entry 32 is entry 30 followed by the registry question.
const text& Rus();
