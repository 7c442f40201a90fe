// Runs the store decision in a process of its own (the tests start it as an unprivileged
// user, with this program's folder as the program's directory) and prints what happened:
//
//   store_probe yes|no [constructions]
//   -> "mode=<StoreMode> asks=<questions> shown=<kinds of messages, comma-separated>"
//
// kinds: cannot (MsgCannotSave), giveup ("Ну все, не сохраню настройки"), other.
#include "platform/Cp1251.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/support/FakeMessages.h"
#include "text/Text.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// What kind of message the user saw.
std::string kindOf(const std::string& text) {
    static const std::string giveUp =
        cp1251::fromQString(QString::fromUtf8("Ну все, не сохраню настройки"));
    return text == Rus().MsgCannotSave ? "cannot" : text == giveUp ? "giveup" : "other";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    testsupport::ScopedMessages messages(std::string(argv[1]) == "yes");
    const int constructions = argc > 2 ? std::stoi(argv[2]) : 1;
    for (int i = 0; i < constructions; ++i)
        TRegOrIni store;
    int asks = 0;
    for (const std::string& q : messages->asked)
        if (q == Rus().MsgIniAskRegistry) ++asks;
    std::string shown;
    for (const std::string& text : messages->shown)
        shown += (shown.empty() ? "" : ",") + kindOf(text);
    std::printf("mode=%s asks=%d shown=%s\n", StoreModeName(storePlace().Mode()), asks,
                shown.c_str());
    return 0;
}
