/*
 * Forgets the process-wide decision first, then applies the directory and the mode, each only when
 * given.
 */
#include "tests/support/StorePlace.h"

#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "text/Text.h"

#include <filesystem>

namespace testsupport {

StorePlace::StorePlace(const std::string& mode, const std::string& dir) {
    storePlace().Forget();
    if (!dir.empty()) {
        std::filesystem::current_path(dir);
        // Drops one trailing slash, so "/tmp/x/" becomes "/tmp/x", but leaves the root "/" whole.
        storePlace().SetCurrentDir(
            dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir);
    }
    if (!mode.empty()) storePlace().SetMode(StoreModeNamed(mode));
}

StorePlace::~StorePlace() {
    storePlace().Forget();
}

} // namespace testsupport
