#pragma once

#include "platform/Messages.h"

namespace platform {

// Production message boxes: QMessageBox with the application title.
class MessageBoxService : public MessageService {
public:
    void show(const std::string& text, MsgKind kind) override;
    bool askYesNo(const std::string& text) override;
};

} // namespace platform
