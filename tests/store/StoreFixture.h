#pragma once

#include "store/AtomicFile.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Files.h"
#include "text/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Every store test gets its own current directory, program directory and registry file,
// a forgotten decision, and a message service that records what the user would see.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        base = testenv::freshDir("store_" + name);
        cur = testenv::freshDir("store_" + name + "/cur", true);
        prog = testenv::freshDir("store_" + name + "/prog");
        regDir = testenv::freshDir("store_" + name + "/reg");
        regFile = regDir + "HKEY_CURRENT_USER.reg";
        setenv("VORNALET_REGISTRY", regFile.c_str(), 1);
        storePlace().SetProgramDirOverride(prog);
        storePlace().Forget();
        // What a decision would have taken, for tests that set the mode themselves.
        storePlace().SetCurrentDir(cur.substr(0, cur.size() - 1));
        storePlace().SetProgramDir(prog);
        messages = std::make_unique<testsupport::ScopedMessages>();
        log = &messages->log();
    }
    void TearDown() override {
        messages.reset();
        storePlace().SetProgramDirOverride("");
        storePlace().Forget();
        std::filesystem::current_path(testenv::tempDir());
    }

    static void spit(const std::string& path, const std::string& text) {
        testsupport::spit(path, text);
    }
    static std::string slurp(const std::string& path) { return testsupport::slurp(path); }
    static int entriesIn(const std::string& dir) { return testsupport::entriesIn(dir); }

    std::string base, cur, prog, regDir, regFile;
    std::unique_ptr<testsupport::ScopedMessages> messages;
    testsupport::MessageLog* log = nullptr;
};
