#include "platform/ToolkitSettings.h"

#include <QSettings>

namespace platform {

void KeepToolkitSettingsUnwritten() {
    static const bool done = [] {
        // A path below a character device: no directory can be made there, no file opened.
        const QString nowhere = QStringLiteral("/dev/null/unwritten");
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, nowhere);
        return true;
    }();
    (void)done;
}

} // namespace platform
