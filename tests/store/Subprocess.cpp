/*
 * Runs helper programs to completion through QProcess, returning their exit code and standard
 * output, and prepares directories whose permissions bind a process without root's rights.
 * Switching user is done by wrapping the command in setpriv, so both ways of running share one
 * path for starting, waiting and collecting.
 */
#include "tests/store/Subprocess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subprocess {

Result run(const std::string& program, const QStringList& args, const std::string& dir,
           const std::map<std::string, std::string>& env) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(dir));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program), args);
    Result result;
    // A program that cannot be started yields the defaults: exit code -1 and no output.
    if (!process.waitForStarted(30000)) return result;
    process.waitForFinished(120000);
    result.out = process.readAllStandardOutput().toStdString();
    // QProcess's exit code means something only after a normal exit, so a crash reports -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

Result runUnprivileged(const std::string& program, const QStringList& args, const std::string& dir,
                       const std::map<std::string, std::string>& env) {
    if (geteuid() != 0) return run(program, args, dir, env);
    QStringList all = {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                       QString::fromStdString(program)};
    all += args;
    return run("setpriv", all, dir, env);
}

OpenScratch::OpenScratch() {
    std::string pattern = "/tmp/vornalet-open-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // mkdtemp creates the directory with mode 0700, which would keep other users out.
    chmod(pattern.c_str(), 0755);
    root_ = pattern + "/";
}

OpenScratch::~OpenScratch() {
    std::error_code ec;
    // A non-root owner cannot delete entries from a 0555 directory, so write permission returns
    // before remove_all.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
        if (entry.is_directory(ec)) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(root_, ec);
}

std::string OpenScratch::dir(const std::string& name, bool writableForNobody) {
    std::string path = root_ + name;
    std::filesystem::create_directories(path);
    chmod(path.c_str(), 0755);
    if (writableForNobody && geteuid() == 0) {
        if (chown(path.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
    }
    // Without root the current user owns the directory, so only its mode can refuse writes.
    if (!writableForNobody && geteuid() != 0) chmod(path.c_str(), 0555);
    return path + "/";
}

} // namespace subprocess
