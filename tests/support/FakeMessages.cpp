/*
 * Writes into a log shared by the fake and its ScopedMessages, so a test reads there what the
 * service received; texts and kinds are stored in step, index for index.
 */
#include "tests/support/FakeMessages.h"

namespace testsupport {

void FakeMessages::show(const std::string& text, platform::MsgKind kind) {
    log_->shown.push_back(text);
    log_->kinds.push_back(kind);
}

bool FakeMessages::askYesNo(const std::string& text) {
    log_->asked.push_back(text);
    return log_->answer;
}

ScopedMessages::ScopedMessages(bool answer) : log_(std::make_shared<MessageLog>()) {
    log_->answer = answer;
    platform::setMessageService(std::make_unique<FakeMessages>(log_));
}

ScopedMessages::~ScopedMessages() {
    platform::setMessageService(nullptr);
}

} // namespace testsupport
