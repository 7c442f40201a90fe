#pragma once

#include <QStringList>
#include <map>
#include <string>

// Running the test helpers as other processes: in parallel with each other, or as an
// unprivileged user so that directory permissions really apply (the tests run as root).
namespace subprocess {

struct Result {
    int exitCode = -1;
    std::string out;
};

// Runs program with args in dir with extra environment variables, and waits for it.
Result run(const std::string& program, const QStringList& args, const std::string& dir,
           const std::map<std::string, std::string>& env = {});

// The same as the user nobody (65534) through setpriv when running as root; as the current
// user otherwise.
Result runUnprivileged(const std::string& program, const QStringList& args, const std::string& dir,
                       const std::map<std::string, std::string>& env = {});

// A fresh directory under /tmp that every user may enter (mode 0755, owned by root);
// removed with everything in it when the object goes.
class OpenScratch {
public:
    OpenScratch();
    ~OpenScratch();
    OpenScratch(const OpenScratch&) = delete;
    OpenScratch& operator=(const OpenScratch&) = delete;
    // A sub-directory; owned by nobody (writable for it) or by root with mode 0755.
    std::string dir(const std::string& name, bool writableForNobody);
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

constexpr unsigned kNobody = 65534;

} // namespace subprocess
