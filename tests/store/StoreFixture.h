#pragma once

#include "app/Text.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "store/RegOrIni.h"
#include "tests/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Every store test gets its own current directory, program directory and registry file,
// a forgotten decision, and a message service that records what the user would see.
class RecordingMessages : public platform::MessageService {
public:
    struct Log {
        std::vector<std::string> shown;
        std::vector<std::string> asked;
        bool answer = false;
    };
    explicit RecordingMessages(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void show(const std::string& text, platform::MsgKind) override { log_->shown.push_back(text); }
    bool askYesNo(const std::string& text) override {
        log_->asked.push_back(text);
        return log_->answer;
    }

private:
    std::shared_ptr<Log> log_;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillRus();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        base = testenv::freshDir("store_" + name);
        cur = testenv::freshDir("store_" + name + "/cur", true);
        prog = testenv::freshDir("store_" + name + "/prog");
        regDir = testenv::freshDir("store_" + name + "/reg");
        regFile = regDir + "HKEY_CURRENT_USER.reg";
        setenv("VORNALET_REGISTRY", regFile.c_str(), 1);
        storetest::SetProgramDir(prog);
        storetest::ResetStoreMode();
        // What a decision would have taken, for tests that set StoreMode themselves.
        CurrentDir = cur.substr(0, cur.size() - 1);
        ProgramDir = prog;
        log = std::make_shared<RecordingMessages::Log>();
        platform::setMessageService(std::make_unique<RecordingMessages>(log));
    }
    void TearDown() override {
        platform::setMessageService(nullptr);
        storetest::SetProgramDir("");
        storetest::ResetStoreMode();
        std::filesystem::current_path(testenv::tempDir());
    }

    static void spit(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string slurp(const std::string& path) {
        return platform::readFileBytes(path).value_or("<missing>");
    }
    static int entriesIn(const std::string& dir) {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
            ++n;
        return n;
    }

    std::string base, cur, prog, regDir, regFile;
    std::shared_ptr<RecordingMessages::Log> log;
};
