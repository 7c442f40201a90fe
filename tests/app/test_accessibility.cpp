/*
 * Checks what a screen reader is told about the main window. Each test builds and shows a fresh
 * window through the fixture, brings it to some state, then flattens its accessibility tree into a
 * map keyed by widget. The map holds copies of the texts, so a test has to take a new one after
 * changing the window's state.
 */
#include "app/TForm1Widgets.h"
#include "display/ScrollView.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Utf8.h"
#include "tests/TestEnv.h"
#include "tests/support/Actions.h"
#include "text/Text.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Node {
    QString name, description;
    QAccessible::Role role;
    bool invisible;
};

// Every object of the window's accessibility tree, as a screen reader walks it from the
// window down, by the widget it stands for.
void walk(QAccessibleInterface* node, std::map<QObject*, Node>& seen, int depth = 0) {
    // A fatal assertion needs a void function, hence the result goes out through the reference.
    // The bound also ends the recursion if a child ever leads back to its parent.
    ASSERT_LT(depth, 30);
    // Keyed by object: a node reached twice keeps its last reading, and nodes without an object
    // share the null key.
    seen[node->object()] = {node->text(QAccessible::Name), node->text(QAccessible::Description),
                            node->role(), node->state().invisible != 0};
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) walk(child, seen, depth + 1);
}

std::map<QObject*, Node> tree(TForm1& form) {
    std::map<QObject*, Node> seen;
    walk(QAccessible::queryAccessibleInterface(&form), seen);
    return seen;
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->show();
        // A failure here makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(Accessibility, MainControlsHaveNamesAndDescriptions) {
    const Ui::TForm1& ui = form->Widgets();
    const struct {
        QObject* control;
        const char* name;
        QAccessible::Role role;
    } expected[] = {
        {ui.SpeedButton1_Open, "Открыть", QAccessible::Button},
        {ui.SpeedButton2_Start, "Старт", QAccessible::Button},
        {form->Session().Indicator(), "Позиция в тексте", QAccessible::Client},
        {ui.Image2_Metranom, "Метроном", QAccessible::Client},
        {ui.Image3_Pole, "Текст", QAccessible::Client},
        {form->View().Scroll(), "Текст", QAccessible::Client},
    };
    const auto seen = tree(*form);
    for (const auto& e : expected) {
        const auto found = seen.find(e.control);
        // Fatal, since the checks below dereference the iterator.
        ASSERT_NE(found, seen.end()) << e.name << " is not in the accessibility tree";
        EXPECT_EQ(found->second.name, utf(e.name));
        EXPECT_FALSE(found->second.description.isEmpty()) << e.name;
        EXPECT_EQ(found->second.role, e.role) << e.name;
    }
    // 120 beats per minute is a period of 60000 / 120 = 500 ms.
    EXPECT_TRUE(seen.at(ui.Image2_Metranom).description.contains(utf("120 ударов в минуту")))
        << seen.at(ui.Image2_Metranom).description.toStdString();
    EXPECT_TRUE(
        seen.at(form->Session().Indicator()).description.contains(utf("Документ не открыт")))
        << seen.at(form->Session().Indicator()).description.toStdString();
}

TEST_F(Accessibility, TempoAndPositionFollowTheState) {
    // A period of 1000 ms gives 60000 / 1000 = 60 beats per minute.
    form->SetSpid(1000);
    // Fired by hand so that the test does not wait for the delay.
    form->Face().Timer5_Corect_Ris_Metranom().Fire();
    form->Session().Indicator()->SetTotal(2000);
    // 500 of 2000 is the 25 % expected below.
    form->Session().Indicator()->SetPosition(500);
    auto seen = tree(*form);
    EXPECT_TRUE(
        seen.at(form->Widgets().Image2_Metranom).description.contains(utf("60 ударов в минуту")))
        << seen.at(form->Widgets().Image2_Metranom).description.toStdString();
    EXPECT_TRUE(seen.at(form->Session().Indicator()).description.contains(utf("Прочитано 25 %")))
        << seen.at(form->Session().Indicator()).description.toStdString();
}

TEST_F(Accessibility, TheStartButtonIsNamedByWhatAPressDoes) {
    const std::string path = testenv::freshDir("accessibility") + "doc.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(path) << "one two three four five six seven eight nine ten\r\n";
    form->Documents().OpenDroppedFile(path);
    // Walks the tree anew at each call, as a stored map would keep the old name.
    auto name = [&] { return tree(*form).at(form->Widgets().SpeedButton2_Start).name; };
    EXPECT_EQ(name(), utf("Старт"));
    testsupport::Trigger(*form, "N5");
    ASSERT_TRUE(form->Session().Running());
    EXPECT_EQ(name(), utf("Стоп"));
    testsupport::Trigger(*form, "N5");
    EXPECT_EQ(name(), utf("Старт"));
}
