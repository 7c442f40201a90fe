#include "platform/Modules.h"

#include "platform/Dirs.h"
#include "platform/ModuleCheck.h"

#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace platform {

namespace {

QStringList& directories() {
    static QStringList dirs{QString::fromStdString(ProgramDir()) +
                            QStringLiteral("../" VN_MODULE_DIR)};
    return dirs;
}

} // namespace

void addModuleDirectory(const QString& dir) {
    if (!directories().contains(dir)) directories().append(dir);
}

ModuleEntry moduleEntry(const QString& name, const char* symbol) {
    QString path;
    for (const QString& dir : directories()) {
        const QString candidate = dir + QLatin1Char('/') + name;
        if (QFileInfo(candidate).isFile()) {
            path = QFileInfo(candidate).canonicalFilePath();
            break;
        }
    }
    ModuleEntry result;
    if (path.isEmpty()) {
        result.problem = QString::fromUtf8("Не найден модуль программы «%1» (искали в %2).")
                             .arg(name, directories().join(QStringLiteral(", ")));
        return result;
    }
    // The library stays loaded: what it made lives as long as the process may use it.
    QLibrary library(path);
    // Loading a module cut short would end the process with SIGBUS. One already loaded
    // was checked then.
    if (!library.isLoaded()) {
        result.problem = ModuleDamage(path);
        if (!result.problem.isEmpty()) return result;
    }
    if (!library.load()) {
        result.problem = QString::fromUtf8("Не удалось загрузить модуль программы «%1»: %2")
                             .arg(path, library.errorString());
        return result;
    }
    result.entry = library.resolve(symbol);
    if (!result.entry)
        result.problem = QString::fromUtf8("Модуль программы «%1» не той версии: в нём нет «%2».")
                             .arg(path, QString::fromLatin1(symbol));
    return result;
}

} // namespace platform
