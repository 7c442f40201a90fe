/*
 * Passes a link to the replacement opener if one is set, and otherwise to the desktop; setting an
 * empty function brings the desktop back.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

} // namespace

void ShellOpen(const std::string& url) {
    if (opener()) {
        opener()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void setShellOpener(std::function<void(const std::string&)> fn) {
    opener() = std::move(fn);
}

} // namespace platform
