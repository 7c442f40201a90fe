#include "history/ProgressCharts.h"

#include "platform/Utf8.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace history {

namespace {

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
    view->setMinimumHeight(200);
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

QDateTimeAxis* timeAxis(const TimeScale& scale) {
    auto* axis = new QDateTimeAxis;
    axis->setTickCount(scale.ticks);
    axis->setFormat(scale.format);
    axis->setTitleText(scale.title);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(scale.fromMs),
                   QDateTime::fromMSecsSinceEpoch(scale.toMs));
    return axis;
}

double maxY(const QList<QPointF>& points) {
    double top = 0;
    for (const QPointF& p : points)
        top = std::max(top, p.y());
    return top;
}

QLineSeries* lineOf(const QList<QPointF>& points, const QColor& colour, qreal width,
                    const QString& name) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->replace(points);
    // A line of a few points shows each of them; a single run has no line to draw.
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

// A filled square with a darker border, drawn at each point as a picture: the chart paints
// pictures itself, where a marker of its own is an item in the scene for every point.
QImage squareMarker(int size, const QColor& fill, const QColor& border) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(border);
    QPainter painter(&image);
    painter.fillRect(1, 1, size - 2, size - 2, fill);
    return image;
}

// A word in the middle of an empty chart's plot area.
void sayEmpty(QChart* chart) {
    auto* text = new QGraphicsSimpleTextItem(utf("Прогонов пока нет"), chart);
    text->setBrush(QColor(110, 110, 110));
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    text->setFont(font);
    auto place = [chart, text] {
        const QRectF area = chart->plotArea();
        const QRectF box = text->boundingRect();
        text->setPos(area.center() - QPointF(box.width() / 2, box.height() / 2));
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
    place();
}

} // namespace

} // namespace history

// The charts module's entry (history/ProgressCharts.h).
extern "C" Q_DECL_EXPORT void vornalet_make_progress_charts(const history::ProgressSeries& series,
                                                            history::ProgressCharts* out) {
    using namespace history;
    const bool empty = series.wordsPerMinute.isEmpty();

    QChart* words = newChart(utf("Слов в минуту"));
    QDateTimeAxis* wordsX = timeAxis(series.wideTime);
    QValueAxis* wordsY =
        valueAxis(std::max(maxY(series.wordsPerMinute), maxY(series.effectiveWordsPerMinute)),
                  utf("слов/мин"));
    const QString perRun =
        series.runsPerPoint > 1
            ? utf("прогоны (точка — среднее по %1 прогонам подряд)").arg(series.runsPerPoint)
            : utf("прогон");
    attach(words, lineOf(series.wordsPerMinute, QColor(120, 160, 220), 1.0, perRun), wordsX,
           wordsY);
    attach(words,
           lineOf(series.movingAverage, QColor(200, 40, 30), 2.5,
                  utf("среднее по %1 прогонам").arg(kMovingAverageRuns)),
           wordsX, wordsY);
    // Effective speed only where a check was made: a run without one has no mark, never 0.
    // A series of pictures with no line between them (a scatter series would make an item in
    // the scene for each of up to 1,500 points).
    const QColor fill(30, 150, 60), border(15, 90, 35);
    const int markerSize = series.effectiveWordsPerMinute.size() < 200 ? 9 : 5;
    auto* effective = new QLineSeries;
    effective->setName(utf("с учётом понимания (× K)"));
    effective->replace(series.effectiveWordsPerMinute);
    effective->setPen(Qt::NoPen);
    effective->setColor(fill);
    effective->setMarkerSize(markerSize);
    effective->setLightMarker(squareMarker(markerSize, fill, border));
    attach(words, effective, wordsX, wordsY);
    // Named in the legend, by a square like the marks, only when some run was checked.
    for (QLegendMarker* marker : words->legend()->markers(effective)) {
        marker->setShape(QLegend::MarkerShapeRectangle);
        marker->setBrush(fill);
        marker->setPen(QPen(border));
        marker->setVisible(!series.effectiveWordsPerMinute.isEmpty());
    }
    words->legend()->setAlignment(Qt::AlignTop);
    words->legend()->setVisible(!empty);
    if (empty) sayEmpty(words);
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
    attach(tempo, lineOf(series.tempoEnd, QColor(150, 90, 30), 1.5, utf("темп")),
           timeAxis(series.narrowTime), valueAxis(maxY(series.tempoEnd), utf("уд/мин")));
    if (empty) sayEmpty(tempo);
    out->tempo = newView(tempo);
}
