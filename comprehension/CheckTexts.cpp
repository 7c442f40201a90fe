/*
 * Puts together the Russian lines about a check as Unicode text and turns each into Windows-1251
 * at the end, choosing the noun form that fits the number of beats.
 */
#include "comprehension/CheckTexts.h"

#include "platform/Cp1251.h"
#include "platform/Utf8.h"

#include <QString>

namespace comprehension {

namespace {

std::string Cp(const QString& text) {
    return cp1251::fromQString(text);
}

// "1 удар", "3 удара", "120 ударов", "111 ударов".
QString Beats(int n) {
    // The last two digits are tested first, as 11 to 14 break the rule for the last digit: 112
    // gives «ударов», while 122 falls through to its last 2 and gives «удара».
    const int last = n % 10, lastTwo = n % 100;
    const char* word = lastTwo >= 11 && lastTwo <= 14 ? "ударов"
                       : last == 1                    ? "удар"
                       : last >= 2 && last <= 4       ? "удара"
                                                      : "ударов";
    return QStringLiteral("%1 %2 в минуту").arg(n).arg(utf(word));
}

} // namespace

std::string TooShortText() {
    static const std::string text =
        Cp(utf("Прочитанный отрывок слишком короткий для проверки понимания"));
    return text;
}

std::string PaceLine(PaceChange change, int beforeBpm, int afterBpm) {
    const QString head = utf("Темп по пониманию: ");
    // Equal tempos outweigh the change asked for: Faster from 200 to 200 says the tempo is already
    // the fastest.
    if (change == PaceChange::Same || beforeBpm == afterBpm) {
        const char* why = change == PaceChange::Faster   ? "уже самый быстрый, "
                          : change == PaceChange::Slower ? "уже самый медленный, "
                                                         : "без изменений, ";
        return Cp(head + utf(why) + Beats(afterBpm));
    }
    const char* how = change == PaceChange::Faster ? "на 5 % быстрее" : "на 10 % медленнее";
    return Cp(head + utf(how) + utf(", было %1, стало ").arg(beforeBpm) + Beats(afterBpm));
}

} // namespace comprehension
