#include "history/ProgressCharts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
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

} // namespace

} // namespace history

// The charts module's entry (history/ProgressCharts.h).
extern "C" Q_DECL_EXPORT void vornalet_make_progress_charts(const history::ProgressSeries& series,
                                                            history::ProgressCharts* out) {
    using namespace history;
    QChart* words = newChart(utf("Слов в минуту за прогон (линия — среднее по 7 прогонам)"));
    QDateTimeAxis* wordsX = timeAxis(series.wordsPerMinute);
    QValueAxis* wordsY = valueAxis(maxY(series.wordsPerMinute), utf("слов/мин"));
    attach(words, lineOf(series.wordsPerMinute, QColor(120, 160, 220), 1.0), wordsX, wordsY);
    attach(words, lineOf(series.movingAverage, QColor(200, 40, 30), 2.5), wordsX, wordsY);
    out->words = newView(words);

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
    out->daily = newView(daily);

    QChart* tempo = newChart(utf("Темп в конце прогона"));
    attach(tempo, lineOf(series.tempoEnd, QColor(150, 90, 30), 1.5), timeAxis(series.tempoEnd),
           valueAxis(maxY(series.tempoEnd), utf("уд/мин")));
    out->tempo = newView(tempo);
}
