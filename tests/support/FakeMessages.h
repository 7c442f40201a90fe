#pragma once

#include "platform/Messages.h"

#include <memory>
#include <string>
#include <vector>

// The one message-service fake of the tests: it records every message and question and
// answers questions with `answer`.
namespace testsupport {

struct MessageLog {
    std::vector<std::string> shown;
    std::vector<platform::MsgKind> kinds;
    std::vector<std::string> asked;
    bool answer = false;
};

class FakeMessages : public platform::MessageService {
public:
    explicit FakeMessages(std::shared_ptr<MessageLog> log) : log_(std::move(log)) {}
    void show(const std::string& text, platform::MsgKind kind) override;
    bool askYesNo(const std::string& text) override;

private:
    std::shared_ptr<MessageLog> log_;
};

// Installs a fake for its lifetime and restores the default service afterwards.
class ScopedMessages {
public:
    explicit ScopedMessages(bool answer = false);
    ~ScopedMessages();
    ScopedMessages(const ScopedMessages&) = delete;
    ScopedMessages& operator=(const ScopedMessages&) = delete;

    MessageLog& log() { return *log_; }
    MessageLog* operator->() { return log_.get(); }

private:
    std::shared_ptr<MessageLog> log_;
};

} // namespace testsupport
