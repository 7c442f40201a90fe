#include "store/IniFile.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/store/StoreFixture.h"

#include <QAction>
#include <QStringList>

namespace {

using S = StoredSettings;
const QString kParagraphs = QStringLiteral("Trainer/ParagraphLines");

// Every changed(key) a settings object sends, with a check made at each.
struct ChangeLog {
    explicit ChangeLog(LiveSettings& settings, std::function<void(const QString&)> check = {}) {
        QObject::connect(&settings, &LiveSettings::changed, [this, check](const QString& key) {
            keys << key;
            if (check) check(key);
        });
    }
    QStringList keys;
};

TEST(LiveSettings, TellsOnlyRealChangesOncePerKey) {
    LiveSettings live;
    ChangeLog log(live);
    EXPECT_EQ(live.Values(), settingstable::DefaultSettings());

    live.Set(&S::Spid, live.Get(&S::Spid));
    live.SetValues(live.Values());
    live.SetFlag(kParagraphs, false); // off already, though not yet in Flags
    EXPECT_TRUE(log.keys.isEmpty()) << log.keys.join(' ').toStdString();

    live.Set(&S::Spid, 300);
    live.Set(&S::Spid, 300);
    live.SetFlag(kParagraphs, true);
    live.SetFlag(kParagraphs, true);
    EXPECT_EQ(log.keys, QStringList({"Regim/Spid", kParagraphs}));
    EXPECT_EQ(live.Get(&S::Spid), 300);
    EXPECT_TRUE(live.Flag(kParagraphs));
    EXPECT_FALSE(live.Flag(QStringLiteral("Trainer/NoSuchKey")));
}

// A font arrives whole: each of its keys that changed is told once, and at every telling the
// whole new font is already in place.
TEST(LiveSettings, AFontChangeIsToldWhenTheWholeFontIsInPlace) {
    LiveSettings live;
    TFont font = live.Font();
    font.Name = "DejaVu Serif";
    font.SetSize(30);
    font.Style |= fsBold;
    int whole = 0;
    ChangeLog log(live, [&](const QString&) { whole += live.Font() == font; });
    live.SetFont(font);
    EXPECT_EQ(log.keys, QStringList({"Font/Height", "Font/Name", "Font/Size", "Font/fsBold"}));
    EXPECT_EQ(whole, log.keys.size());
    live.SetFont(font);
    EXPECT_EQ(log.keys.size(), 4);
}

TEST(LiveSettings, ACheckableItemAndItsSettingKeepInStep) {
    LiveSettings live;
    live.SetFlag(kParagraphs, true);
    QAction item(QStringLiteral("item"));
    BindCheckable(&item, live, kParagraphs);
    EXPECT_TRUE(item.isCheckable());
    EXPECT_TRUE(item.isChecked());
    item.trigger();
    EXPECT_FALSE(live.Flag(kParagraphs));
    live.SetFlag(kParagraphs, true);
    EXPECT_TRUE(item.isChecked());
    ChangeLog log(live);
    item.setChecked(true);
    EXPECT_TRUE(log.keys.isEmpty());
}

// A flag row is loaded and saved by its row alone, under the saving rules of every row.
TEST_F(StoreTest, AFlagRowIsLoadedAndSavedByItsRow) {
    storePlace().SetMode(StoreMode::current);
    spit(cur + "Vornalet.ini", "[Trainer]\nParagraphLines=1\n");
    LiveSettings live;
    ChangeLog log(live);
    {
        TRegOrIni store;
        live.Load(store);
    }
    EXPECT_TRUE(live.Flag(kParagraphs));
    EXPECT_TRUE(log.keys.contains(kParagraphs));

    live.SetFlag(kParagraphs, false);
    live.Set(&S::SaveStat, false);
    {
        TRegOrIni store;
        live.Save(store, {});
    }
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadString("Trainer", "ParagraphLines", ""), "1")
        << "saving is off";
    live.Set(&S::SaveStat, true);
    {
        TRegOrIni store;
        live.Save(store, {});
    }
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadString("Trainer", "ParagraphLines", ""),
              "0");
}

} // namespace
