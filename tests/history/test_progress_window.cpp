/*
 * Drives the history window through real widgets, stores and events, and checks what a user would
 * see or export. A test fills a RunStore in a new directory with generated runs, opens a
 * ProgressWindow on it, waits until it is exposed and then reads its charts, table model, legend
 * and summary. Two tests also open the window with no store at all. Messages go to a recording
 * service installed by the fixture, so no test waits on a dialog and a test can count what was
 * reported.
 */
#include "history/ProgressWindow.h"
#include "history/RunStore.h"
#include "history/RunTableModel.h"
#include "history/RunTexts.h"
#include "platform/Messages.h"
#include "tests/TestEnv.h"
#include "tests/history/GeneratedRuns.h"

#include <QApplication>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFile>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QXYSeries>
#include <gtest/gtest.h>

using namespace history;

namespace {

// Stands in for message boxes: texts are collected in call order whatever their kind, and a yes/no
// question is answered no at once.
class Answers : public platform::MessageService {
public:
    void show(const std::string& text, platform::MsgKind) override { shown.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    std::vector<std::string> shown;
};

// Counts the points of one series. Negative results keep a missing thing apart from an empty one:
// -2 means the widget is no chart view, -1 that no XY series has this index. An expected 0
// therefore also proves that the series exists.
int points(QWidget* chart, int series) {
    auto* view = qobject_cast<QChartView*>(chart);
    if (view == nullptr) return -2;
    auto* line = qobject_cast<QXYSeries*>(view->chart()->series().value(series));
    return line ? static_cast<int>(line->count()) : -1;
}

} // namespace

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = std::make_unique<Answers>();
        // The raw pointer is taken before the move, which leaves a empty. It is for use only until
        // TearDown replaces the service.
        answers = a.get();
        platform::setMessageService(std::move(a));
    }
    void TearDown() override { platform::setMessageService(nullptr); }
    Answers* answers = nullptr;
};

TEST_F(ProgressWindowTest, TenThousandRunsOpenWithTheTableReadLazilyAndExportAsCsv) {
    const QString dir = QString::fromStdString(testenv::freshDir("progress"));
    // Declared before the window, so it is destroyed after it; the window works through this
    // pointer and reads rows from it while scrolling.
    RunStore store(dir + "history.sqlite");
    ASSERT_TRUE(store.Open(true));
    const QDateTime last = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(store.AppendMany(generated::runs(10000, last)));

    ProgressWindow window(&store, last.date());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    // Each point the mean of seven runs in a row: at most kMaxChartPoints points.
    EXPECT_EQ(points(window.WordsChart, 0), (10000 + 6) / 7);
    // 10006 / 7 in whole numbers is 1429, so the last group, which has only four runs, still gets
    // a point. The average has as many points as the line it smooths.
    EXPECT_EQ(points(window.WordsChart, 1), (10000 + 6) / 7) << "the moving average";
    EXPECT_EQ(points(window.TempoChart, 0), (10000 + 6) / 7);
    EXPECT_TRUE(window.Summary->text().contains("10000"));
    // The view asked only for the rows it shows.
    EXPECT_GT(window.Model->rowCount(), 0);
    EXPECT_LE(window.Model->rowCount(), 2 * RunTableModel::kPageRows);
    EXPECT_EQ(window.Model->Run(0).startedUtcMs, last.toMSecsSinceEpoch()) << "newest first";
    window.Table->scrollToBottom();
    QApplication::processEvents();
    // The view asks its model for more rows when it nears the end of those loaded, so the count
    // grows past one page without the test calling the model.
    EXPECT_GT(window.Model->rowCount(), RunTableModel::kPageRows) << "scrolling reads on";

    const QString csv = dir + "runs.csv";
    // Replaces the file chooser, so the click below runs the whole export without a dialog waiting
    // for input.
    window.ChooseCsvFile = [&](QWidget*) { return csv; };
    ASSERT_TRUE(window.ExportButton->isEnabled());
    QTest::mouseClick(window.ExportButton, Qt::LeftButton);
    QFile file(csv);
    // Opened without text mode, so line ends arrive unchanged and the count of CR LF pairs below
    // is exact.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("\r\n"), 10001);
    // The path holds a comma and quotes, so the CSV field must be enclosed in quotes with the
    // inner ones doubled.
    EXPECT_TRUE(text.contains("\"/home/reader/texts/notes, \"\"draft\"\".txt\""));
    EXPECT_TRUE(answers->shown.empty());
}

// What a history of none, one or a few runs looks like: the time axis spans the runs with
// room on both sides and names what tells them apart; a legend names the two lines.
TEST_F(ProgressWindowTest, TimeAxesFitTheRunsAndALegendNamesTheLines) {
    const QDateTime last(QDate(2026, 12, 15), QTime(20, 15));
    struct Case {
        const char* name;
        int runs;
        int spacingMinutes;
        const char* format;
    };
    // The expected format follows the span, (runs - 1) * spacing: 6 minutes for seven runs, 11 *
    // 120 minutes = 22 hours for the day, which crosses midnight and needs date and time, and 29 *
    // 320 minutes, nearly six and a half days, for the week.
    const Case cases[] = {
        {"none", 0, 1, "dd.MM"},
        {"one", 1, 1, "HH:mm"},
        {"seven within six minutes", 7, 1, "HH:mm"},
        {"a day", 12, 120, "dd.MM HH:mm"},
        {"a week", 30, 320, "dd.MM"},
    };
    for (const Case& c : cases) {
        const QString dir = QString::fromStdString(testenv::freshDir("axes"));
        RunStore store(dir + "history.sqlite");
        ASSERT_TRUE(store.Open(true));
        ASSERT_TRUE(store.AppendMany(generated::runs(c.runs, last, c.spacingMinutes)));
        ProgressWindow window(&store, last.date());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (QWidget* chart : {window.WordsChart, window.TempoChart}) {
            auto* view = qobject_cast<QChartView*>(chart);
            ASSERT_NE(view, nullptr);
            auto* axis = qobject_cast<QDateTimeAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
            ASSERT_NE(axis, nullptr) << c.name;
            EXPECT_EQ(axis->format(), QString::fromLatin1(c.format)) << c.name;
            const qint64 from = axis->min().toMSecsSinceEpoch(),
                         to = axis->max().toMSecsSinceEpoch();
            EXPECT_GT(from, 0) << c.name << ": not 1970";
            // With no runs there is no first start to compare; the formula below would put it one
            // spacing after last.
            if (c.runs == 0) continue;
            const qint64 first =
                last.addSecs(-60LL * c.spacingMinutes * (c.runs - 1)).toMSecsSinceEpoch();
            // Every run inside, none on an edge, and they fill much of the axis.
            EXPECT_LT(from, first) << c.name;
            EXPECT_GT(to, last.toMSecsSinceEpoch()) << c.name;
            if (c.runs > 1) {
                // At least 30% of the axis must lie between the first and last start: six minutes
                // of runs allow an axis of 20 minutes at most. A single run spans nothing, so it
                // is left out.
                EXPECT_GE(double(last.toMSecsSinceEpoch() - first), 0.3 * double(to - from))
                    << c.name;
            }
        }
        auto* words = qobject_cast<QChartView*>(window.WordsChart)->chart();
        EXPECT_EQ(words->legend()->isVisible(), c.runs > 0) << c.name;
        ASSERT_EQ(words->series().size(), 3);
        EXPECT_EQ(words->series()[0]->name(), QString::fromUtf8("прогон")) << c.name;
        EXPECT_EQ(words->series()[1]->name(), QString::fromUtf8("среднее по 7 прогонам")) << c.name;
        // None of these runs was checked: the effective speed is neither drawn nor named.
        EXPECT_EQ(points(window.WordsChart, 2), 0) << c.name;
        for (QLegendMarker* marker : words->legend()->markers(words->series()[2]))
            EXPECT_FALSE(marker->isVisible()) << c.name;
    }
}

// Runs with and without a check: the effective speed is marked for the checked ones only, at
// words per minute × K, and the table and the export show the score where there is one.
TEST_F(ProgressWindowTest, EffectiveSpeedIsMarkedForCheckedRunsOnly) {
    const QString dir = QString::fromStdString(testenv::freshDir("checked"));
    RunStore store(dir + "history.sqlite");
    ASSERT_TRUE(store.Open(true));
    const QDateTime last(QDate(2026, 12, 15), QTime(20, 15));
    std::vector<RunRecord> runs = generated::runs(10, last, 60);
    // Scores are set before the runs are stored. With i % 6 the four checked runs get 0, 3, 0 and
    // 3 correct answers of 5, so a check with nothing correct is covered too.
    for (std::size_t i = 0; i < runs.size(); i += 3)
        runs[i].check = CheckScore{5, static_cast<int>(i % 6)}; // runs 0, 3, 6, 9
    ASSERT_TRUE(store.AppendMany(runs));
    ProgressWindow window(&store, last.date());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    auto* words = qobject_cast<QChartView*>(window.WordsChart)->chart();
    ASSERT_EQ(words->series().size(), 3);
    auto* effective = qobject_cast<QXYSeries*>(words->series()[2]);
    ASSERT_NE(effective, nullptr);
    EXPECT_EQ(effective->name(), QString::fromUtf8("с учётом понимания (× K)"));
    // Checked runs are plotted one by one, not averaged by sevens, so point p belongs to run 3 *
    // p. The assertion also guards the at(p) calls below.
    ASSERT_EQ(effective->count(), 4);
    for (int p = 0; p < 4; ++p) {
        const RunRecord& run = runs[static_cast<std::size_t>(3 * p)];
        EXPECT_DOUBLE_EQ(effective->at(p).x(), double(run.startedUtcMs));
        EXPECT_NEAR(effective->at(p).y(), run.WordsPerMinute() * run.check->K(), 1e-9);
    }
    for (QLegendMarker* marker : words->legend()->markers(effective))
        EXPECT_TRUE(marker->isVisible());
    EXPECT_TRUE(window.Summary->text().contains(QString::fromUtf8("с проверкой понимания: 4")))
        << window.Summary->text().toStdString();

    // The table, newest first: run 9 checked (5, 3 → 0,60), run 8 not.
    const auto cell = [&](int row, RunColumn column) {
        return window.Model->data(window.Model->index(row, static_cast<int>(column))).toString();
    };
    EXPECT_EQ(window.Model->headerData(static_cast<int>(RunColumn::CheckItems), Qt::Horizontal)
                  .toString(),
              QString::fromUtf8("Вопросов"));
    EXPECT_EQ(cell(0, RunColumn::CheckItems), "5");
    EXPECT_EQ(cell(0, RunColumn::CheckCorrect), "3");
    EXPECT_EQ(cell(0, RunColumn::K), "0,60");
    // An unchecked run shows blank cells, not a zero, which would look like a check with no
    // correct answers.
    EXPECT_EQ(cell(1, RunColumn::CheckItems), "");
    EXPECT_EQ(cell(1, RunColumn::K), "");
    // Every column is wide enough for its caption.
    for (int c = 0; c + 1 < window.Model->columnCount(); ++c)
        EXPECT_GE(window.Table->columnWidth(c),
                  window.Table->fontMetrics().horizontalAdvance(
                      window.Model->headerData(c, Qt::Horizontal).toString()))
            << c;
}

TEST_F(ProgressWindowTest, EscapeClosesTheWindowWhichKeepsAReadableSize) {
    ProgressWindow window(nullptr, QDate::currentDate());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(400, 300);
    QApplication::processEvents();
    EXPECT_GE(window.width(), ProgressWindow::kMinimumSize.width());
    EXPECT_GE(window.height(), ProgressWindow::kMinimumSize.height());
    // The key is sent to the table, not to the window, so Escape has to work while a child widget
    // receives the keyboard input.
    QTest::keyClick(window.Table, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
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
    // The directory does not exist, so the file cannot be created: the call returns false and
    // leaves exactly one message.
    EXPECT_FALSE(some.ExportCsv(dir + "no/such/dir/runs.csv"));
    EXPECT_EQ(answers->shown.size(), 1u);
    some.ChooseCsvFile = [](QWidget*) { return QString(); };
    some.ExportClick();
    // Still the one message from the failed export above, since the list is not cleared in
    // between.
    EXPECT_EQ(answers->shown.size(), 1u) << "cancel writes and says nothing";
}
