#include "tests/support/StorePlace.h"

#include "store/RegOrIni.h"
#include "text/Text.h"

#include <filesystem>

namespace testsupport {

StorePlace::StorePlace(const std::string& mode, const std::string& dir) {
    FillRus();
    storetest::ResetStoreMode();
    if (!dir.empty()) {
        std::filesystem::current_path(dir);
        CurrentDir = dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
    }
    if (!mode.empty()) StoreMode = mode;
}

StorePlace::~StorePlace() {
    storetest::ResetStoreMode();
}

} // namespace testsupport
