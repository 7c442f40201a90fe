#pragma once

#include "platform/Messages.h"

#include <QString>

namespace platform {

// Production message boxes: QMessageBox with the application title.
class MessageBoxService : public MessageService {
public:
    explicit MessageBoxService(QString title) : title_(std::move(title)) {}
    void show(const std::string& text, MsgKind kind) override;
    bool askYesNo(const std::string& text) override;

private:
    QString title_;
};

} // namespace platform
