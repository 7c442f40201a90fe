#include "history/ProgressWindow.h"
#include "history/RunStore.h"
#include "history/RunTableModel.h"
#include "platform/Messages.h"
#include "tests/TestEnv.h"
#include "tests/history/GeneratedRuns.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace history;

namespace {

class Answers : public platform::MessageService {
public:
    void show(const std::string& text, platform::MsgKind) override { shown.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    std::vector<std::string> shown;
};

int points(QWidget* chart, int series) {
    auto* view = qobject_cast<QChartView*>(chart);
    if (view == nullptr) return -2;
    auto* line = qobject_cast<QLineSeries*>(view->chart()->series().value(series));
    return line ? static_cast<int>(line->count()) : -1;
}

} // namespace

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = std::make_unique<Answers>();
        answers = a.get();
        platform::setMessageService(std::move(a));
    }
    void TearDown() override { platform::setMessageService(nullptr); }
    Answers* answers = nullptr;
};

TEST_F(ProgressWindowTest, TenThousandRunsOpenWithTheTableReadLazilyAndExportAsCsv) {
    const QString dir = QString::fromStdString(testenv::freshDir("progress"));
    RunStore store(dir + "history.sqlite");
    ASSERT_TRUE(store.Open(true));
    const QDateTime last = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(store.AppendMany(generated::runs(10000, last)));

    ProgressWindow window(&store, last.date());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    EXPECT_EQ(points(window.WordsChart, 0), 10000);
    EXPECT_EQ(points(window.WordsChart, 1), 10000) << "the moving average";
    EXPECT_EQ(points(window.TempoChart, 0), 10000);
    EXPECT_TRUE(window.Summary->text().contains("10000"));
    // The view asked only for the rows it shows.
    EXPECT_GT(window.Model->rowCount(), 0);
    EXPECT_LE(window.Model->rowCount(), 2 * RunTableModel::kPageRows);
    EXPECT_EQ(window.Model->run(0).startedUtcMs, last.toMSecsSinceEpoch()) << "newest first";
    window.Table->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(window.Model->rowCount(), RunTableModel::kPageRows) << "scrolling reads on";

    const QString csv = dir + "runs.csv";
    window.ChooseCsvFile = [&](QWidget*) { return csv; };
    ASSERT_TRUE(window.ExportButton->isEnabled());
    QTest::mouseClick(window.ExportButton, Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("\r\n"), 10001);
    EXPECT_TRUE(text.contains("\"/home/reader/texts/notes, \"\"draft\"\".txt\""));
    EXPECT_TRUE(answers->shown.empty());
}

TEST_F(ProgressWindowTest, NoHistoryShowsAnEmptyWindowAndAFailedExportSaysWhy) {
    ProgressWindow window(nullptr, QDate::currentDate());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(points(window.WordsChart, 0), 0);
    EXPECT_EQ(window.Model->rowCount(), 0);
    EXPECT_FALSE(window.ExportButton->isEnabled());

    const QString dir = QString::fromStdString(testenv::freshDir("progress-export"));
    RunStore store(dir + "history.sqlite");
    ASSERT_TRUE(store.Open(true));
    ASSERT_TRUE(store.AppendMany(generated::runs(3, QDateTime::currentDateTime())));
    ProgressWindow some(&store, QDate::currentDate());
    EXPECT_FALSE(some.ExportCsv(dir + "no/such/dir/runs.csv"));
    EXPECT_EQ(answers->shown.size(), 1u);
    some.ChooseCsvFile = [](QWidget*) { return QString(); };
    some.ExportClick();
    EXPECT_EQ(answers->shown.size(), 1u) << "cancel writes and says nothing";
}
