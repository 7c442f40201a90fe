// The INI text parser and writer on arbitrary text: nothing crashes, and a write changes only
// the value it means to; every other readable key reads the same afterwards.
#include "platform/NoCase.h"
#include "store/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using namespace store;
using platform::sameName;

namespace {

// Holds what lookup returns for each listed section and key, not the raw lines, so the later
// checks compare one lookup with another. A listed key that gives no value is dropped.
std::vector<std::tuple<std::string, std::string, std::string>> readable(const std::string& text) {
    std::vector<std::tuple<std::string, std::string, std::string>> all;
    for (const auto& section : initext::sections(text))
        for (const auto& key : initext::keys(text, section))
            if (auto v = initext::lookup(text, section, key)) all.emplace_back(section, key, *v);
    return all;
}

// Blanks alone give an empty string. For " a b" the kept indexes run from 1 to 3, so substr takes
// 3 - 1 + 1 characters.
std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(" \t\r\v\f");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\v\f") - first + 1);
}

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    // The last line names what to write: section, key and value separated by '|'.
    std::string section = "Global", key = "SaveStat", value = "1";
    if (size_t nl = input.rfind('\n'); nl != std::string::npos) {
        std::string spec = input.substr(nl + 1);
        // With fewer than two bars b is npos and the defaults stay. Further bars belong to the
        // value: "A|B|1|2" gives section A, key B and value "1|2".
        size_t a = spec.find('|'), b = a == std::string::npos ? a : spec.find('|', a + 1);
        if (b != std::string::npos) {
            section = trimmed(spec.substr(0, a));
            key = trimmed(spec.substr(a + 1, b - a - 1));
            value = spec.substr(b + 1);
        }
    }
    const auto before = readable(input);

    std::string written = input;
    if (initext::setValue(written, section, key, value)) {
        auto v = initext::lookup(written, section, key);
        check(v.has_value());
        for (const auto& [s, k, old] : before) {
            // Matched by sameName, not ==, so an entry under another spelling that sameName
            // accepts is exempt too.
            if (sameName(s, section) && sameName(k, key)) continue;
            check(initext::lookup(written, s, k) == old);
        }
    } else {
        check(written == input);
    }

    // Starts from the input again, so deletion is tested apart from the write.
    std::string deleted = input;
    initext::deleteKey(deleted, section, key);
    check(!initext::lookup(deleted, section, key));
    for (const auto& [s, k, old] : before) {
        if (sameName(s, section) && sameName(k, key)) continue;
        check(initext::lookup(deleted, s, k) == old);
    }
    // The result is dropped; the call only has to survive arbitrary text.
    ParseInt32(value);
    return 0;
}
