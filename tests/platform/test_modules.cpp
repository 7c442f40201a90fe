#include "platform/ModuleClick.h"
#include "platform/Modules.h"
#include "tests/TestEnv.h"

#include <QString>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using testenv::mapped;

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

TEST(Modules, AMissingBrokenOrOtherModuleIsNamedInTheProblem) {
    const platform::ModuleEntry missing =
        platform::moduleEntry(QStringLiteral("vornalet_none.so"), "entry");
    EXPECT_EQ(missing.entry, nullptr);
    EXPECT_TRUE(missing.problem.startsWith(QString::fromUtf8("Не найден модуль программы")))
        << missing.problem.toStdString();
    EXPECT_TRUE(missing.problem.contains(QStringLiteral("vornalet_none.so")));

    const std::string dir = testenv::freshDir("modules");
    std::ofstream(dir + "vornalet_broken.so") << "no library";
    platform::addModuleDirectory(QString::fromStdString(dir));
    const platform::ModuleEntry broken =
        platform::moduleEntry(QStringLiteral("vornalet_broken.so"), "entry");
    EXPECT_EQ(broken.entry, nullptr);
    EXPECT_TRUE(broken.problem.startsWith(QString::fromUtf8("Не удалось загрузить модуль")))
        << broken.problem.toStdString();

    const platform::ModuleEntry other =
        platform::moduleEntry(QString::fromLatin1(platform::kSoundModule), "vornalet_no_entry");
    EXPECT_EQ(other.entry, nullptr);
    EXPECT_TRUE(other.problem.contains(QStringLiteral("vornalet_no_entry")));

    const platform::ModuleEntry sound = platform::moduleEntry(
        QString::fromLatin1(platform::kSoundModule), platform::kSoundModuleEntry);
    EXPECT_NE(sound.entry, nullptr) << sound.problem.toStdString();
}

} // namespace
