/*
 * Shows the captions of a tab widget in several rows on a separate widget that stands in for its
 * hidden tab bar. relayout() is the centre: it deals the visible pages into rows, stores one
 * rectangle per page and moves both widgets, and painting and mouse clicks then work from those
 * rectangles. Keys, shortcuts and clicks only set the current page; the tab widget's
 * currentChanged signal brings control back to relayout(). The rectangles are as old as the last
 * layout, so whoever adds, hides or shows pages calls update() before the rows are next painted or
 * clicked.
 */
#include "platform/MultiLineTabs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr int kPadding = 5; // on each side of a caption
constexpr const char* kBarName = "MultiLineTabsBar";

class TabRows : public QWidget {
public:
    // The rows are a sibling of the tab widget, so both are placed in the same parent's
    // coordinates. The tab widget needs its parent and its final geometry by now: relayout()
    // shrinks it, and only the copy in designed_ keeps the full area.
    TabRows(QTabWidget* tabs)
        : QWidget(tabs->parentWidget()), tabs_(tabs), designed_(tabs->geometry()) {
        setObjectName(QString::fromLatin1(kBarName));
        setFont(tabs->font());
        tabs->tabBar()->hide();
        tabs->installEventFilter(this);
        connect(tabs, &QTabWidget::currentChanged, this, [this] { relayout(); });
        // The rows take the focus as a page control does, just before the pages, and
        // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is in the window.
        setFocusPolicy(Qt::StrongFocus);
        if (QWidget* before = tabs->previousInFocusChain(); before && before != this)
            QWidget::setTabOrder(before, this);
        // The shortcuts belong to the window, but passing this as the context drops the
        // connections when the rows are destroyed.
        auto* next = new QShortcut(QKeySequence::NextChild, tabs->window());
        connect(next, &QShortcut::activated, this, [this] { turn(+1, true); });
        auto* previous = new QShortcut(QKeySequence::PreviousChild, tabs->window());
        connect(previous, &QShortcut::activated, this, [this] { turn(-1, true); });
        relayout();
        show();
    }

    // Moves to the next (step +1) or previous (-1) page that is shown and enabled; past
    // the last or the first it wraps round when `wrap`, or else stays.
    void turn(int step, bool wrap) {
        const int count = tabs_->count();
        int i = tabs_->currentIndex();
        // At most one round, so the search ends even when no page can be shown; with no pages at
        // all it never starts.
        for (int tried = 0; tried < count; ++tried) {
            i += step;
            if (i < 0 || i >= count) {
                if (!wrap) return;
                // With three pages, stepping on from page 2 gives 3, which becomes 0; stepping
                // back from page 0 gives -1, which becomes 2.
                i = (i + count) % count;
            }
            if (tabs_->isTabVisible(i) && tabs_->isTabEnabled(i)) {
                tabs_->setCurrentIndex(i);
                return;
            }
        }
    }

    void relayout() {
        const int width = designed_.width();
        const int rowHeight = fontMetrics().height() + 6;
        // Starting with one empty row keeps rows.back() valid and leaves one row's height even
        // when every page is hidden.
        std::vector<std::vector<int>> rows(1);
        int used = 0;
        for (int i = 0; i < tabs_->count(); ++i) {
            if (!tabs_->isTabVisible(i)) continue;
            const int w = captionWidth(i);
            // In a width of 200, captions of 90 and 80 share a row (170) and one of 60 starts the
            // next (230 is too much). The check for an empty row lets a caption wider than the bar
            // have a row to itself without leaving an empty one above it.
            if (!rows.back().empty() && used + w > width) {
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back(i);
            used += w;
        }
        // The selected page's row lies next to the pages, at the bottom.
        for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
            if (std::find(rows[r].begin(), rows[r].end(), tabs_->currentIndex()) != rows[r].end()) {
                // Rows A, B, C with the selected page in A become B, C, A: the others move up and
                // keep their order. The last row needs no check, as it is at the bottom already.
                std::rotate(rows.begin() + long(r), rows.begin() + long(r) + 1, rows.end());
                break;
            }
        }
        // Hidden pages keep this null rectangle, which painting skips and which contains no point
        // for a click.
        rects_.assign(std::size_t(tabs_->count()), QRect());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int natural = 0;
            for (int i : rows[r])
                natural += captionWidth(i);
            // Rows other than a lone short one are stretched to the full width.
            const int extra = rows.size() > 1 ? width - natural : 0;
            int x = 0;
            for (std::size_t k = 0; k < rows[r].size(); ++k) {
                const int i = rows[r][k];
                // A row with 50 pixels over and three captions gives each 16; the last then runs
                // to the edge and takes the 2 lost in the division. A lone caption too wide for
                // the bar has a negative extra, which cuts it to the full width.
                int w = captionWidth(i) + extra / int(rows[r].size());
                if (k + 1 == rows[r].size() && extra > 0) w = width - x;
                rects_[std::size_t(i)] = QRect(x, int(r) * rowHeight, w, rowHeight);
                x += w;
            }
        }
        const int height = int(rows.size()) * rowHeight;
        // The rows overlap the pages' frame by two pixels so the selected tab joins it.
        setGeometry(designed_.x(), designed_.y(), width, height);
        // With two rows of 20 the pages start 38 below the designed top and are 38 lower in
        // height, so their bottom edge stays where it was designed.
        tabs_->setGeometry(designed_.x(), designed_.y() + height - 2, width,
                           designed_.height() - height + 2);
        // The two widgets overlap, and the rows must be the upper one for the selected tab to
        // cover the frame.
        raise();
        // A new selection can leave the geometry as it was, so the repaint is asked for
        // explicitly.
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        for (int i = 0; i < tabs_->count(); ++i) {
            const QRect& r = rects_[std::size_t(i)];
            if (r.isNull()) continue;
            QStyleOptionTab option;
            option.initFrom(this);
            option.rect = r;
            option.text = tabs_->tabText(i);
            option.shape = QTabBar::RoundedNorth;
            option.position = QStyleOptionTab::Middle;
            if (i == tabs_->currentIndex())
                option.state |= QStyle::State_Selected;
            else
                option.state &= ~QStyle::State_Selected;
            // The option's enabled state came from the rows as a whole; a single disabled page is
            // greyed here.
            if (!tabs_->isTabEnabled(i)) option.state &= ~QStyle::State_Enabled;
            // The shape comes from the style; the caption is centred without the style's
            // own padding, so that the designed captions fit two rows.
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            painter.drawItemText(r, Qt::AlignCenter, palette(), tabs_->isTabEnabled(i), option.text,
                                 QPalette::WindowText);
            if (i == tabs_->currentIndex() && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = r.adjusted(3, 3, -3, -2);
                painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
            }
        }
    }

    // Up and Down go through the pages in order, just like Left and Right, not from row to row.
    // Other keys go to the base class, which leaves them to the parent.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            turn(-1, false);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            turn(+1, false);
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        for (int i = 0; i < tabs_->count(); ++i) {
            if (rects_[std::size_t(i)].contains(event->position().toPoint()) &&
                tabs_->isTabEnabled(i)) {
                tabs_->setCurrentIndex(i);
                return;
            }
        }
    }

    // Watches the tab widget, not the rows. Laying out here changes only geometry, so it does not
    // come back through these two events, and returning false lets the tab widget handle them
    // itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::FontChange) relayout();
        return false;
    }

private:
    // Both the filling and the stretching of rows measure with this, so a row that was found to
    // fit never has a negative remainder unless it holds a single caption.
    int captionWidth(int index) const {
        return fontMetrics().horizontalAdvance(tabs_->tabText(index)) + 2 * kPadding;
    }

    QTabWidget* tabs_;
    // The area shared by rows and pages, in the parent's coordinates; never changed, so repeated
    // layouts do not shrink the pages further.
    QRect designed_;
    // Indexed by page, not by place in the rows.
    std::vector<QRect> rects_;
};

} // namespace

namespace multilinetabs {

// The rows are owned by the tab widget's parent. Install once for each tab widget, and only one
// under the same parent, since update() finds the rows by name there.
void install(QTabWidget* tabs) {
    new TabRows(tabs);
}

void update(QTabWidget* tabs) {
    if (!tabs->parentWidget()) return;
    // TabRows has no Q_OBJECT of its own, so the type alone would match other child widgets; the
    // object name picks out the rows.
    if (auto* rows = tabs->parentWidget()->findChild<TabRows*>(QString::fromLatin1(kBarName),
                                                               Qt::FindDirectChildrenOnly))
        rows->relayout();
}

} // namespace multilinetabs
