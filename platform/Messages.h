#pragma once

#include <memory>
#include <string>

// Message and question boxes. All of them go through one replaceable service: production
// installs one that shows QMessageBox with the application title, tests install one that
// answers and counts. Texts are Windows-1251 bytes, as the string table holds them.
namespace platform {

// Plain is a message without an icon (ShowMessage); the others carry theirs.
enum class MsgKind { Plain, Information, Warning, Error };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void show(const std::string& text, MsgKind kind) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
};

// The service in force; never null (the default one answers No and shows nothing).
MessageService& messages();
// Installs a service; returns the previous one. Pass nullptr to restore the default.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

inline void ShowMessage(const std::string& text) {
    messages().show(text, MsgKind::Plain);
}

} // namespace platform
