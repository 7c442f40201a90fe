#include "platform/ModuleCheck.h"
#include "platform/ModuleClick.h"
#include "platform/Modules.h"
#include "tests/TestEnv.h"
#include "tests/support/Files.h"

#include <QCryptographicHash>
#include <QString>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using testenv::mapped;

using testsupport::slurp;
using testsupport::spit;

// A record as the build writes it: "<size> <sha256>".
std::string sumOf(const std::string& bytes) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256);
    return std::to_string(bytes.size()) + " " + hash.toHex().toStdString() + "\n";
}

// First in the file: the module must not be loaded yet when it runs.
TEST(Modules, TheClickLoadsTheAudioStackAtTheFirstClickAndNotBefore) {
    ASSERT_FALSE(mapped("libQt6Multimedia")) << "the test links no audio stack of its own";
    platform::ModuleClick click(QUrl(QStringLiteral("qrc:/no-such-wave.wav")));
    EXPECT_FALSE(mapped(platform::kSoundModule));
    click.play();
    EXPECT_TRUE(mapped(platform::kSoundModule));
    EXPECT_TRUE(mapped("libQt6Multimedia"));
    // A wave that cannot be loaded leaves the click silent, click after click.
    click.play();
}

// A module that is not what the build made is refused with the reason, before it is loaded:
// one cut short would otherwise end the process with SIGBUS.
TEST(Modules, AMissingDamagedOrOtherModuleIsRefusedWithTheReason) {
    const std::string dir = testenv::freshDir("modules");
    platform::addModuleDirectory(QString::fromStdString(dir));
    const std::string built = std::string(VN_BUILD_MODULE_DIR) + "/" + platform::kSoundModule;
    const std::string library = slurp(built);
    const std::string record = slurp(built + ".sum");
    ASSERT_GT(library.size(), 4096u);
    ASSERT_FALSE(record.empty()) << "the build records every module's size and checksum";

    std::string changed = library;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x55);
    const std::string notLibrary = "no library";
    struct Case {
        const char* name;
        std::optional<std::string> bytes, sum; // nothing: no such file
        const char* problem;                   // the start of the message
    } cases[] = {
        {"missing", std::nullopt, std::nullopt, "Не найден модуль программы"},
        {"cut_half", library.substr(0, library.size() / 2), record, "Модуль программы"},
        {"cut_end", library.substr(0, library.size() - 1), record, "Модуль программы"},
        {"one_byte_changed", changed, record, "Модуль программы"},
        {"no_record", library, std::nullopt, "Модуль программы"},
        {"damaged_record", library, std::string("12 zz\n"), "Модуль программы"},
        {"not_a_library", notLibrary, sumOf(notLibrary), "Не удалось загрузить модуль"},
    };
    const char* damaged[] = {"повреждён", "повреждён", "повреждён", "не проверен", "не проверен"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string name = std::string("vornalet_") + c.name + ".so";
        if (c.bytes) spit(dir + name, *c.bytes);
        if (c.sum) spit(dir + name + ".sum", *c.sum);
        const platform::ModuleEntry got =
            platform::moduleEntry(QString::fromStdString(name), platform::kSoundModuleEntry);
        EXPECT_EQ(got.entry, nullptr) << c.name;
        EXPECT_TRUE(got.problem.startsWith(QString::fromUtf8(c.problem)))
            << c.name << ": " << got.problem.toStdString();
        EXPECT_TRUE(got.problem.contains(QString::fromStdString(name))) << c.name;
        if (i >= 1 && i <= 5) {
            EXPECT_TRUE(got.problem.contains(QString::fromUtf8(damaged[i - 1])))
                << c.name << ": " << got.problem.toStdString();
        }
        EXPECT_FALSE(mapped(name)) << c.name << " was loaded";
    }

    const platform::ModuleEntry other =
        platform::moduleEntry(QString::fromLatin1(platform::kSoundModule), "vornalet_no_entry");
    EXPECT_EQ(other.entry, nullptr);
    EXPECT_TRUE(other.problem.contains(QStringLiteral("vornalet_no_entry")));

    // The module as built loads, and a copy of it with its record passes the check.
    const platform::ModuleEntry sound = platform::moduleEntry(
        QString::fromLatin1(platform::kSoundModule), platform::kSoundModuleEntry);
    EXPECT_NE(sound.entry, nullptr) << sound.problem.toStdString();
    spit(dir + "vornalet_copy.so", library);
    spit(dir + "vornalet_copy.so.sum", record);
    EXPECT_EQ(platform::ModuleDamage(QString::fromStdString(dir + "vornalet_copy.so")), QString());
}

} // namespace
