// Runs the store decision in a process of its own (the tests start it as an unprivileged
// user, with this program's folder as the program's directory) and prints what happened:
//
//   store_probe yes|no [constructions]
//   -> "mode=<StoreMode> asks=<questions> shown=<kinds of messages, comma-separated>"
//
// kinds: cannot (MsgCannotSave), giveup ("Ну все, не сохраню настройки"), other.
#include "app/Text.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "store/RegOrIni.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Answering : platform::MessageService {
    bool answer = false;
    int asks = 0;
    std::string shown;
    void show(const std::string& text, platform::MsgKind) override {
        static const std::string giveUp =
            cp1251::fromQString(QString::fromUtf8("Ну все, не сохраню настройки"));
        if (!shown.empty()) shown += ",";
        shown += text == Rus->MsgCannotSave ? "cannot" : text == giveUp ? "giveup" : "other";
    }
    bool askYesNo(const std::string& text) override {
        if (text == Rus->MsgIniAskRegistry) ++asks;
        return answer;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FillRus();
    auto service = std::make_unique<Answering>();
    Answering* messages = service.get();
    messages->answer = std::string(argv[1]) == "yes";
    platform::setMessageService(std::move(service));
    const int constructions = argc > 2 ? std::stoi(argv[2]) : 1;
    for (int i = 0; i < constructions; ++i)
        TRegOrIni store;
    std::printf("mode=%s asks=%d shown=%s\n", StoreMode.c_str(), messages->asks,
                messages->shown.c_str());
    return 0;
}
