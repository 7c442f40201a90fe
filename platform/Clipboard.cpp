/*
 * Fetches clipboard text through a replaceable source, or from Qt's clipboard when none is
 * installed. An installed source wins outright: its nullopt is the answer, and convert is not
 * applied to its text.
 */
#include "platform/Clipboard.h"

#include "platform/Cp1251.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {
namespace {

std::function<std::optional<std::string>()>& source() {
    static std::function<std::optional<std::string>()> fn;
    return fn;
}

std::optional<std::string> systemClipboard(std::string (*convert)(const QString&)) {
    // The cast yields null without an application object or with a console-only QCoreApplication,
    // neither of which has a clipboard.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return std::nullopt;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    QString text = data->text();
    if (text.isEmpty()) return std::nullopt;
    return convert ? convert(text) : cp1251::fromQString(text);
}

} // namespace

std::optional<std::string> ClipboardTextCp1251(std::string (*convert)(const QString&)) {
    return source() ? source()() : systemClipboard(convert);
}

void setClipboardSource(std::function<std::optional<std::string>()> fn) {
    source() = std::move(fn);
}

} // namespace platform
