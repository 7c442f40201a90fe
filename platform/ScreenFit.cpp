/*
 * Fits a window to its screen once: an event filter waits for the first Show, then place() cuts
 * the size to Room() and moves the window to the spot Centred() gives.
 */
#include "platform/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace screenfit {
namespace {

QRect availableFor(const QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Before the first showing the window manager's frame is not known yet and counts as none.
QSize frameOf(const QWidget* window) {
    return window->frameGeometry().size() - window->size();
}

void place(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect available = availableFor(window);
    if (available.isEmpty()) return;
    // The position is worked out from the cut size, so the frame is added to inner and not to the
    // size before the cut.
    const QSize inner = window->size().boundedTo(Room(window));
    if (inner != window->size()) window->resize(inner);
    window->move(Centred(inner + frameOf(window), available).topLeft());
}

class FirstShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The filter is removed first so that later showings keep the place the user chose. It
            // is still running here, hence deleteLater() and not delete.
            watched->removeEventFilter(this);
            place(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

QSize Room(const QWidget* window) {
    const QRect available = availableFor(window);
    // With no screen to measure, the size is left practically unbounded.
    if (available.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return available.size() - frameOf(window);
}

QRect Centred(QSize outer, const QRect& available) {
    QRect place(QPoint(), outer.boundedTo(available.size()));
    // A window of 800 x 600 in an area of 1920 x 1040 at the origin lands at (560, 220).
    place.moveCenter(available.center());
    return place;
}

void CentreOnFirstShow(QWidget* window) {
    window->installEventFilter(new FirstShow(window));
}

} // namespace screenfit
