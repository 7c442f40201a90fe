// The registry file parser on arbitrary text: nothing crashes; writing the parsed file and
// reading it again keeps every readable value; a change of one value keeps all the others.
#include "platform/NoCase.h"
#include "store/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace store;
using platform::sameName;

namespace {

// One value with the full path of its key, parts joined by backslashes; an empty path is the root.
struct Found {
    std::string key;
    RegValue value;
};

// Walks the tree with its own stack, so deep nesting costs no call depth. The limit is tested once
// per key, so one key's values may carry the total past 20000; what is left out is not compared
// later.
std::vector<Found> readable(const RegistryDocument& doc) {
    std::vector<Found> all;
    std::vector<std::string> pending = {""};
    while (!pending.empty() && all.size() < 20000) {
        std::string key = pending.back();
        pending.pop_back();
        for (auto& v : doc.values(key))
            all.push_back({key, v});
        for (const auto& child : doc.subKeyNames(key))
            pending.push_back(key.empty() ? child : key + "\\" + child);
    }
    return all;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// Works one way: each value in before must still be in doc with its type and data, while extra
// values in doc pass.
void keeps(const RegistryDocument& doc, const std::vector<Found>& before,
           const std::string& skipKey, const std::string& skipName) {
    for (const auto& f : before) {
        if (sameName(f.key, skipKey) && sameName(f.value.name, skipName)) continue;
        auto v = doc.value(f.key, f.value.name);
        check(v && v->type == f.value.type && v->data == f.value.data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    RegistryDocument doc = RegistryDocument::parse(input);
    const auto before = readable(doc);

    const std::string text = doc.serialize();
    RegistryDocument again = RegistryDocument::parse(text);
    keeps(again, before, "\x01", "\x01");

    // Change one value named by the input and check the rest.
    std::string key = "Software\\Tarvik\\Vornalet\\Global", name = "SaveStat";
    // The input size picks the value: 10 bytes with 4 values found gives index 2.
    if (!before.empty()) {
        key = before[size % before.size()].key;
        name = before[size % before.size()].value.name;
    }
    if (again.setValue(key, RegValue::String(name, input.substr(0, 64)))) {
        // Goes through text once more, so the change has to survive writing and parsing, not just
        // show in memory.
        RegistryDocument changed = RegistryDocument::parse(again.serialize());
        keeps(changed, before, key, name);
        auto v = changed.value(key, name);
        check(v && v->data == input.substr(0, 64));
    }
    if (again.deleteKey("Software\\Tarvik")) check(!again.keyExists("Software\\Tarvik\\Vornalet"));
    // Some of these may already be gone with the key deleted above, so the result is ignored.
    for (const auto& f : before)
        again.deleteValue(f.key, f.value.name);
    return 0;
}
