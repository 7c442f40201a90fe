#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace history {

class RunStore;
class RunTableModel;

// "Прогресс": words per minute per run over time with a moving average and, for the runs
// checked for comprehension, the effective speed (words per minute × K); minutes of reading
// per day over the last 30 days, and the tempo at the end of each run; below them the table
// of runs, newest first, and a button that exports every run as a CSV file. Esc closes it.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{900, 680};

    // store may be null (no history yet, or none can be had): the window shows it empty.
    // today is the last day of the daily chart.
    ProgressWindow(RunStore* store, QDate today, QWidget* parent = nullptr);

    // Asks for the CSV file to write; an empty answer cancels. Tests replace it.
    std::function<QString(QWidget* parent)> ChooseCsvFile;
    // Writes every run, oldest first, to path; false after showing why.
    bool ExportCsv(const QString& path);
    void ExportClick();

    // The charts (QChartView), null when the charts module could not be loaded.
    QWidget* WordsChart = nullptr;
    QWidget* DailyChart = nullptr;
    QWidget* TempoChart = nullptr;
    QTableView* Table = nullptr;
    RunTableModel* Model = nullptr;
    QPushButton* ExportButton = nullptr;
    QLabel* Summary = nullptr;

private:
    RunStore* store_;
};

} // namespace history
