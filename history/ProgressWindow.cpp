/*
 * Builds the window of charts, table and summary over the run store, and exports the runs as CSV.
 * The constructor makes one pass over the stored runs into a bounded series, hands that to the
 * charts module and takes three widgets back, then gives the same store to the table's model.
 * Charts and summary come from that one pass, while an export reads the store again. The store is
 * borrowed and may be null.
 */
#include "history/ProgressWindow.h"

#include "history/CsvExport.h"
#include "history/ProgressCharts.h"
#include "history/RunSeries.h"
#include "history/RunStore.h"
#include "history/RunTableModel.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace history {

namespace {

QString defaultCsvPath() {
    return QDir::homePath() + QStringLiteral("/vornalet-history.csv");
}

} // namespace

ProgressWindow::ProgressWindow(RunStore* store, QDate today, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setWindowTitle(utf("Прогресс"));
    // Closing hides the window and keeps the object, so its owner decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1280, 800);
    // Below this the axes' labels no longer read whole.
    setMinimumSize(kMinimumSize);
    // Esc closes it, as it closes the program's other windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The runs are read one at a time into at most kMaxChartPoints points: a long history
    // costs the time of one pass and no more memory than a short one.
    const std::int64_t runs = store ? store->Count() : 0;
    ProgressSeriesBuilder builder(runs, today);
    // The second callback drops what was gathered and starts afresh with the same count and day,
    // so a read that begins again adds no run twice.
    if (store)
        store->ChartRows([&builder](const ChartRow& run) { builder.Add(run); },
                         [&] { builder = ProgressSeriesBuilder(runs, today); });
    const ProgressSeries series = builder.Take();

    // These pointers stay null unless the module's entry fills them, and the layout below relies
    // on that.
    ProgressCharts charts;
    const platform::ModuleEntry module =
        platform::moduleEntry(QString::fromLatin1(kChartsModule), kChartsModuleEntry);
    // The entry is found by name alone, so the compiler cannot check that the cast matches the
    // exported signature. Without an entry the window goes on with the table and the export.
    if (module.entry)
        reinterpret_cast<MakeProgressCharts>(module.entry)(series, &charts);
    else
        platform::messages().show(
            cp1251::fromQString(utf("Графики прогресса не показаны.\n") + module.problem),
            platform::MsgKind::Warning);
    WordsChart = charts.words;
    DailyChart = charts.daily;
    TempoChart = charts.tempo;

    // The window is the model's parent, because a view does not own its model.
    Model = new RunTableModel(store, this);
    Table = new QTableView;
    Table->setModel(Model);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setAlternatingRowColors(true);
    Table->verticalHeader()->hide();
    // Fixed row heights and no measuring of contents: the view never reads every row.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for the caption and for a typical value; no column reads every row.
    const QFontMetrics metrics = Table->fontMetrics();
    // The place in this array is the model's column number, so a column added or moved there needs
    // the same change here. A caption 60 pixels wide with a sample of 110 gives 110 + 18 = 128.
    const QString samples[] = {QStringLiteral("2026-12-15 20:15:00"),
                               QStringLiteral("1:00:00"),
                               QStringLiteral("000"),
                               QStringLiteral("00000"),
                               QStringLiteral("0000000"),
                               QStringLiteral("00000"),
                               QStringLiteral("000"),
                               QStringLiteral("000"),
                               utf("прокрутка"),
                               utf("открыт другой текст"),
                               QStringLiteral("00"),
                               QStringLiteral("00"),
                               QStringLiteral("0,00")};
    for (int c = 0; c < static_cast<int>(std::size(samples)); ++c) {
        const QString caption = Model->headerData(c, Qt::Horizontal).toString();
        Table->setColumnWidth(
            c, std::max(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(samples[c])) +
                   18);
    }

    Summary = new QLabel;
    if (series.runs == 0)
        Summary->setText(utf("История пуста: прогон записывается, когда чтение длилось не "
                             "меньше 5 секунд"));
    else if (series.checkedRuns == 0)
        Summary->setText(utf("Прогонов: %1").arg(series.runs));
    else
        Summary->setText(utf("Прогонов: %1, из них с проверкой понимания: %2")
                             .arg(series.runs)
                             .arg(series.checkedRuns));
    ExportButton = new QPushButton(utf("Сохранить все прогоны в CSV…"));
    ExportButton->setEnabled(series.runs > 0);
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportClick(); });

    // Looked up at each click, so a replacement set after construction takes effect.
    ChooseCsvFile = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, utf("Сохранить историю"), defaultCsvPath(),
                                            utf("Таблица CSV (*.csv)"));
    };

    auto* chartGrid = new QGridLayout;
    // The entry sets all three pointers or is not called, so one test serves for all. The widgets
    // get their parent when the layout is installed on the window.
    if (WordsChart) {
        chartGrid->addWidget(WordsChart, 0, 0, 1, 2);
        chartGrid->addWidget(DailyChart, 1, 0);
        chartGrid->addWidget(TempoChart, 1, 1);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Summary);
    bottom->addStretch();
    bottom->addWidget(ExportButton);
    auto* layout = new QVBoxLayout(this);
    // Spare height is shared 3 to 2 between charts and table; the bottom row has no stretch.
    layout->addLayout(chartGrid, 3);
    layout->addWidget(Table, 2);
    layout->addLayout(bottom);
}

// Takes the whole history at once, unlike the charts' pass. A null store skips the write and
// leaves why empty, which the message replaces with its own words.
bool ProgressWindow::ExportCsv(const QString& path) {
    QString why;
    if (store_ && writeRunsCsv(store_->All(), path, &why)) return true;
    // Both values go in by one arg call, so a "%2" within the file's name is not taken for the
    // place of the reason.
    platform::messages().show(
        cp1251::fromQString(
            utf("Не удалось сохранить файл «%1»: %2")
                .arg(QDir::toNativeSeparators(path), why.isEmpty() ? utf("истории нет") : why)),
        platform::MsgKind::Warning);
    return false;
}

// An unset ChooseCsvFile counts as a cancelled dialog. The result of ExportCsv is not needed, as
// it has already shown a failure.
void ProgressWindow::ExportClick() {
    const QString path = ChooseCsvFile ? ChooseCsvFile(this) : QString();
    if (!path.isEmpty()) ExportCsv(path);
}

} // namespace history
