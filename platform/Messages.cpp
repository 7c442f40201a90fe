/*
 * Holds the one message service the program uses, starting with a silent one.
 */
#include "platform/Messages.h"

namespace platform {
namespace {

class SilentService : public MessageService {
public:
    void show(const std::string&, MsgKind) override {}
    bool askYesNo(const std::string&) override { return false; }
};

std::unique_ptr<MessageService>& current() {
    static std::unique_ptr<MessageService> service = std::make_unique<SilentService>();
    return service;
}

} // namespace

MessageService& messages() {
    return *current();
}

// After the swap the parameter holds the previous service and the caller owns it; references from
// messages() last only while that object lives.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service) {
    if (!service) service = std::make_unique<SilentService>();
    std::swap(service, current());
    return service;
}

} // namespace platform
