// Helper process for the INI and registry file tests: writes from another process (two at
// once, or one that is killed), and writes as an unprivileged user.
//
//   store_file_helper ini-keys <file> <section> <prefix> <count>   one write per key
//   store_file_helper reg-keys <file> <key> <prefix> <count>
//   store_file_helper ini-churn <file>     rewrites forever; prints "written" after each write
//   store_file_helper reg-churn <file>
//   store_file_helper ini-set <file> <section> <key> <value>      exit 0 when written
//   store_file_helper reg-set <file> <key> <name> <value>
//   store_file_helper ini-can <file> / reg-can <file>              exit 0 when writable
#include "store/AtomicFile.h"
#include "store/IniFile.h"
#include "store/Registry.h"

#include <cstdio>
#include <string>

namespace {

// The churn writes a counter and a payload made of that counter's digit, so a torn or mixed
// file is visible to the test.
std::string payload(long n) {
    return std::string(20000 + (n % 7) * 3000, static_cast<char>('0' + n % 10));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string cmd = argv[1], file = argv[2];
    if ((cmd == "ini-keys" || cmd == "reg-keys") && argc == 6) {
        const int count = std::stoi(argv[5]);
        store::IniFile ini(file);
        store::Registry reg(file);
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            const std::string name = argv[4] + std::to_string(i);
            bool ok =
                cmd == "ini-keys"
                    ? ini.WriteInteger(argv[3], name, i)
                    : reg.SetValue(argv[3], store::RegValue::Dword(name, static_cast<unsigned>(i)));
            failed += ok ? 0 : 1;
        }
        return failed == 0 ? 0 : 1;
    }
    if (cmd == "ini-churn" || cmd == "reg-churn") {
        store::IniFile ini(file);
        store::Registry reg(file);
        for (long n = 1;; ++n) {
            bool ok =
                cmd == "ini-churn"
                    ? ini.WriteString("Churn", "payload", std::to_string(n) + ":" + payload(n))
                    : reg.SetValue(
                          "Software\\Churn",
                          store::RegValue::String("payload", std::to_string(n) + ":" + payload(n)));
            if (!ok) return 1;
            std::printf("written\n");
            std::fflush(stdout);
        }
    }
    if (cmd == "ini-set" && argc == 6)
        return store::IniFile(file).WriteString(argv[3], argv[4], argv[5]) ? 0 : 1;
    if (cmd == "reg-set" && argc == 6)
        return store::Registry(file).SetValue(argv[3], store::RegValue::String(argv[4], argv[5]))
                   ? 0
                   : 1;
    if (cmd == "ini-can") return store::canRewriteFile(file) ? 0 : 1;
    if (cmd == "reg-can") return store::Registry(file).CanWrite() ? 0 : 1;
    return 2;
}
