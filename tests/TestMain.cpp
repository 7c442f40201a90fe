#include "platform/Modules.h"
#include "platform/TTimer.h"
#include "tests/TestEnv.h"

#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const std::string& dir = testenv::tempDir();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HOME", (dir + "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "home/.local/share").c_str(), 1);
    setenv("VORNALET_REGISTRY", (dir + "HKEY_CURRENT_USER.reg").c_str(), 1);
    std::filesystem::create_directories(dir + "home/.config");
    std::filesystem::create_directories(dir + "work");
    std::filesystem::current_path(dir + "work");

    QApplication app(argc, argv);
    platform::addModuleDirectory(QStringLiteral(VN_BUILD_MODULE_DIR));
    // Tests drive window timers by hand: none ticks by itself, so no outcome depends on how
    // long the machine took between two steps of a test. The timer's own test lets them go.
    TTimer::HoldAll(true);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
