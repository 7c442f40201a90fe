/*
 * Draws a row of framed text panels whose widths are worked out afresh from the set widths, the
 * texts, the font and the bar's width. shownWidths() is used both for painting and for deciding
 * how much to repaint, so the two agree on where each panel lies. Text measurements are cached in
 * needed_, which keeps one entry per panel and must be reset wherever a text or the font changes.
 */
#include "platform/StatusBar.h"

#include "platform/Cp1251.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    // A plain QWidget does not fill itself with its palette's Window colour unless asked to.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
}

void TStatusBar::SetPanels(std::vector<Panel> panels) {
    panels_ = std::move(panels);
    needed_.assign(panels_.size(), -1);
    updateAccessibleText();
    update();
}

// Only the panel repaints while the panels keep their widths: a reading beat and the clock
// change one or two panels a second, and drawing every panel's text costs more than the rest
// of the paint.
void TStatusBar::SetPanelText(int index, const std::string& text) {
    Panel& panel = panels_.at(size_t(index));
    if (panel.Text == text) return;
    // Taken before the text changes. A longer text can move its neighbours, and then the whole bar
    // must be drawn again.
    const std::vector<int> before = shownWidths();
    panel.Text = text;
    needed_[size_t(index)] = -1;
    updateAccessibleText();
    const std::vector<int> after = shownWidths();
    if (after != before) {
        update();
        return;
    }
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += after[size_t(i)];
    // The strip starts where the widths of the panels before it end; paintEvent() skips the panels
    // outside it.
    update(x, 0, after[size_t(index)], height());
}

void TStatusBar::SetPanelWidth(int index, int width) {
    panels_.at(size_t(index)).Width = width;
    update();
}

QSize TStatusBar::sizeHint() const {
    return {200, 19};
}

void TStatusBar::updateAccessibleText() {
    QStringList texts;
    for (const Panel& p : panels_)
        texts << cp1251::toQString(p.Text);
    setAccessibleDescription(texts.join(QLatin1Char('|')));
}

namespace {

// Left and right of a panel's text: the gap to the frame line, the lines themselves.
constexpr int kTextMargin = 3 + 2 + 2;

} // namespace

// A text 60 pixels wide needs 67. The cache is mutable because the const width methods fill it on
// demand.
int TStatusBar::neededWidth(std::size_t index) const {
    if (needed_[index] < 0) {
        needed_[index] =
            fontMetrics().horizontalAdvance(cp1251::toQString(panels_[index].Text)) + kTextMargin;
    }
    return needed_[index];
}

void TStatusBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) needed_.assign(panels_.size(), -1);
    QWidget::changeEvent(event);
}

// Panels set to 100 and 50 that need 40 and 70, in a bar of 300: the second grows to 70, the first
// has 60 to spare and gives up 20, so they show as 80 and 70 and the last panel keeps its 150. The
// last panel is never measured; it gets what is left, down to 0.
std::vector<int> TStatusBar::shownWidths() const {
    std::vector<int> widths(panels_.size());
    if (panels_.empty()) return widths;
    const std::size_t last = panels_.size() - 1;
    std::vector<int> spare(panels_.size());
    int missing = 0;
    for (std::size_t i = 0; i < last; ++i) {
        const int needed = neededWidth(i);
        widths[i] = std::max(panels_[i].Width, needed);
        missing += widths[i] - panels_[i].Width;
        spare[i] = panels_[i].Width - needed;
    }
    if (missing > 0) {
        const auto donor = std::max_element(spare.begin(), spare.begin() + long(last));
        // The donor never drops below what its own text needs. If it cannot cover everything, the
        // rest comes out of the last panel. With a single panel nothing is missing, so the empty
        // range is never dereferenced.
        if (*donor > 0) widths[std::size_t(donor - spare.begin())] -= std::min(missing, *donor);
    }
    int used = 0;
    for (std::size_t i = 0; i < last; ++i)
        used += widths[i];
    widths[last] = std::max(0, width() - used);
    return widths;
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor shadow(0xA0, 0xA0, 0xA0);
    const QColor light(Qt::white);
    const std::vector<int> widths = shownWidths();
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const int w = widths[i];
        const QRect box(x, 2, w - 2, height() - 2);
        if (!event->rect().intersects(QRect(x, 0, w, height()))) {
            x += w;
            continue;
        }
        painter.setPen(shadow);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(light);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        // The box is 2 narrower than the panel and the text 5 narrower than the box: together the
        // 7 of kTextMargin, which must change with these numbers.
        painter.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         cp1251::toQString(panels_[i].Text));
        x += w;
    }
}
