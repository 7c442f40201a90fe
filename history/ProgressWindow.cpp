#include "history/ProgressWindow.h"

#include "history/CsvExport.h"
#include "history/RunSeries.h"
#include "history/RunStore.h"
#include "history/RunTableModel.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace history {

namespace {

QString utf(const char* s) {
    return QString::fromUtf8(s);
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

QChartView* newView(QChart* chart) {
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    return view;
}

// The y axis from zero to a little above the largest value.
QValueAxis* valueAxis(double top, const QString& unit) {
    auto* axis = new QValueAxis;
    axis->setRange(0, top > 0 ? top * 1.1 : 10);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g")); // a few minutes read as 0.5, not 0
    axis->setTitleText(unit);
    return axis;
}

QDateTimeAxis* timeAxis(const QList<QPointF>& points) {
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("dd.MM.yy"));
    axis->setTickCount(6);
    if (!points.isEmpty()) {
        qint64 first = static_cast<qint64>(points.front().x());
        qint64 last = static_cast<qint64>(points.back().x());
        constexpr qint64 day = 86400000;
        if (last - first < day) last = first + day; // at least a day shown
        // A short history is told apart by the hour.
        if (last - first < 3 * day) axis->setFormat(QStringLiteral("dd.MM HH:mm"));
        axis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    }
    return axis;
}

double maxY(const QList<QPointF>& points) {
    double top = 0;
    for (const QPointF& p : points)
        top = std::max(top, p.y());
    return top;
}

QLineSeries* lineOf(const QList<QPointF>& points, const QColor& colour, qreal width) {
    auto* series = new QLineSeries;
    series->replace(points);
    // A line of a few runs shows each of them; a single run has no line to draw.
    series->setPointsVisible(points.size() < 60);
    QPen pen(colour);
    pen.setWidthF(width);
    series->setPen(pen);
    return series;
}

void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    if (!chart->axes(Qt::Horizontal).contains(x)) chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes(Qt::Vertical).contains(y)) chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

QString defaultCsvPath() {
    return QDir::homePath() + QStringLiteral("/vornalet-history.csv");
}

} // namespace

ProgressWindow::ProgressWindow(RunStore* store, QDate today, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setWindowTitle(utf("Прогресс"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1140, 800);

    const std::vector<RunRecord> runs = store ? store->All() : std::vector<RunRecord>{};
    const ProgressSeries series = progressSeries(runs, today);

    QChart* words = newChart(utf("Слов в минуту за прогон (линия — среднее по 7 прогонам)"));
    QDateTimeAxis* wordsX = timeAxis(series.wordsPerMinute);
    QValueAxis* wordsY = valueAxis(maxY(series.wordsPerMinute), utf("слов/мин"));
    attach(words, lineOf(series.wordsPerMinute, QColor(120, 160, 220), 1.0), wordsX, wordsY);
    attach(words, lineOf(series.movingAverage, QColor(200, 40, 30), 2.5), wordsX, wordsY);
    WordsChart = newView(words);

    QChart* daily = newChart(utf("Минут чтения в день за 30 дней"));
    auto* minutes = new QBarSet(utf("минут"));
    double topMinutes = 0;
    for (double m : series.minutesPerDay) {
        *minutes << m;
        topMinutes = std::max(topMinutes, m);
    }
    minutes->setColor(QColor(60, 140, 80));
    auto* bars = new QBarSeries;
    bars->append(minutes);
    bars->setBarWidth(0.8);
    // Bars stand at 0, 1, ...; a date under every seventh, ending with today.
    auto* dayAxis = new QCategoryAxis;
    dayAxis->setRange(-0.5, static_cast<double>(series.minutesPerDay.size()) - 0.5);
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dayAxis->setGridLineVisible(false);
    const int days = static_cast<int>(series.minutesPerDay.size());
    for (int i = (days - 1) % 7; i < days; i += 7)
        dayAxis->append(series.firstDay.addDays(i).toString(QStringLiteral("dd.MM")), i);
    attach(daily, bars, dayAxis, valueAxis(topMinutes, utf("мин")));
    DailyChart = newView(daily);

    QChart* tempo = newChart(utf("Темп в конце прогона"));
    attach(tempo, lineOf(series.tempoEnd, QColor(150, 90, 30), 1.5), timeAxis(series.tempoEnd),
           valueAxis(maxY(series.tempoEnd), utf("уд/мин")));
    TempoChart = newView(tempo);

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
    const QString samples[] = {QStringLiteral("2026-12-15 20:15:00"),
                               QStringLiteral("1:00:00"),
                               QStringLiteral("000"),
                               QStringLiteral("00000"),
                               QStringLiteral("0000000"),
                               QStringLiteral("00000"),
                               QStringLiteral("000"),
                               QStringLiteral("000"),
                               utf("прокрутка"),
                               utf("открыт другой текст")};
    for (int c = 0; c < static_cast<int>(std::size(samples)); ++c) {
        const QString caption = Model->headerData(c, Qt::Horizontal).toString();
        Table->setColumnWidth(
            c, std::max(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(samples[c])) +
                   18);
    }

    Summary = new QLabel;
    if (store == nullptr)
        Summary->setText(utf("История пуста"));
    else
        Summary->setText(utf("Прогонов: %1").arg(runs.size()));
    ExportButton = new QPushButton(utf("Сохранить все прогоны в CSV…"));
    ExportButton->setEnabled(!runs.empty());
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportClick(); });

    ChooseCsvFile = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, utf("Сохранить историю"), defaultCsvPath(),
                                            utf("Таблица CSV (*.csv)"));
    };

    auto* charts = new QGridLayout;
    charts->addWidget(WordsChart, 0, 0, 1, 2);
    charts->addWidget(DailyChart, 1, 0);
    charts->addWidget(TempoChart, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Summary);
    bottom->addStretch();
    bottom->addWidget(ExportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(charts, 3);
    layout->addWidget(Table, 2);
    layout->addLayout(bottom);
}

bool ProgressWindow::ExportCsv(const QString& path) {
    QString why;
    if (store_ && writeRunsCsv(store_->All(), path, &why)) return true;
    platform::messages().show(
        cp1251::fromQString(
            utf("Не удалось сохранить файл «%1»: %2")
                .arg(QDir::toNativeSeparators(path), why.isEmpty() ? utf("истории нет") : why)),
        platform::MsgKind::Warning);
    return false;
}

void ProgressWindow::ExportClick() {
    const QString path = ChooseCsvFile ? ChooseCsvFile(this) : QString();
    if (!path.isEmpty()) ExportCsv(path);
}

} // namespace history
