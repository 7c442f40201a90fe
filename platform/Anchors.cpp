/*
 * Keeps child widgets at their anchored distances when a parent changes size. The gaps to the
 * right and bottom edges are stored as dynamic properties on each child; a resize event seen by
 * the watcher, or a direct Apply, turns them back into geometry. Moves made through SetBounds
 * store fresh gaps, so the next resize starts from the new place.
 */
#include "platform/Anchors.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>

namespace anchors {
namespace {

const char* const kEdges = "anchors";
const char* const kRightGap = "vn_rightGap";
const char* const kBottomGap = "vn_bottomGap";

int edgesOf(const QWidget* w) {
    const QString spec = w->property(kEdges).toString();
    if (spec.isEmpty()) return Left | Top;
    // A non-empty list replaces the default: "right" alone drops Left, so the control moves
    // instead of stretching. Unknown words add nothing.
    int edges = 0;
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString e = part.trimmed();
        if (e == QLatin1String("left")) edges |= Left;
        if (e == QLatin1String("top")) edges |= Top;
        if (e == QLatin1String("right")) edges |= Right;
        if (e == QLatin1String("bottom")) edges |= Bottom;
    }
    return edges;
}

void record(QWidget* w, const QSize& parentSize) {
    const QRect g = w->geometry();
    // Uses x + width because QRect::right() is one pixel less.
    w->setProperty(kRightGap, parentSize.width() - (g.x() + g.width()));
    w->setProperty(kBottomGap, parentSize.height() - (g.y() + g.height()));
}

void apply(QWidget* w, const QSize& parentSize) {
    // A child without gaps, such as one added after install, takes them from its present place.
    // Both gaps are written together, so testing one is enough.
    if (!w->property(kRightGap).isValid()) record(w, parentSize);
    const int edges = edgesOf(w);
    const int rightGap = w->property(kRightGap).toInt();
    const int bottomGap = w->property(kBottomGap).toInt();
    QRect g = w->geometry();
    if (edges & Right) {
        const int right = parentSize.width() - rightGap;
        // With x 10, width 300 and gap 90, a parent grown to 500 puts the right edge at 410: width
        // 400 if anchored left too, otherwise x becomes 110.
        if (edges & Left)
            g.setWidth(std::max(0, right - g.x()));
        else
            g.moveLeft(right - g.width());
    }
    if (edges & Bottom) {
        const int bottom = parentSize.height() - bottomGap;
        if (edges & Top)
            g.setHeight(std::max(0, bottom - g.y()));
        else
            g.moveTop(bottom - g.height());
    }
    if (g != w->geometry()) w->setGeometry(g);
}

void applyAll(QWidget* parent, const QSize& size) {
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) apply(w, size);
}

class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            applyAll(static_cast<QWidget*>(obj), static_cast<QResizeEvent*>(event)->size());
        // Returning false lets the parent still handle its own resize.
        return false;
    }
};

} // namespace

void install(QWidget* parent, QSize designSize) {
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) record(w, designSize);
    // The parent owns the watcher, which is deleted along with it.
    parent->installEventFilter(new Watcher(parent));
}

void Apply(QWidget* parent) {
    applyAll(parent, parent->size());
}

void SetBounds(QWidget* control, const QRect& rect) {
    control->setGeometry(rect);
    // A control without a parent has no edges to measure from, so only its geometry changes.
    if (QWidget* parent = control->parentWidget()) record(control, parent->size());
}

void SetLeft(QWidget* c, int left) {
    SetBounds(c, QRect(QPoint(left, c->y()), c->size()));
}
void SetTop(QWidget* c, int top) {
    SetBounds(c, QRect(QPoint(c->x(), top), c->size()));
}
void SetWidth(QWidget* c, int width) {
    SetBounds(c, QRect(c->pos(), QSize(width, c->height())));
}
void SetHeight(QWidget* c, int height) {
    SetBounds(c, QRect(c->pos(), QSize(c->width(), height)));
}

} // namespace anchors
