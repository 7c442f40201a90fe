#include "platform/PixelRatioWatch.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

PixelRatioWatch::PixelRatioWatch(QWidget* widget, std::function<void(double)> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)),
      ratio_(widget->devicePixelRatio()) {
    widget->installEventFilter(this);
    followWindow();
}

void PixelRatioWatch::Check() {
    const double ratio = widget_->devicePixelRatio();
    if (ratio == ratio_) return;
    ratio_ = ratio;
    if (changed_) changed_(ratio);
}

// Qt tells every widget of a window that moved to another screen; the window's own signal
// also covers a window whose widgets were made before it had a native window.
void PixelRatioWatch::followWindow() {
    QWindow* window = widget_->window()->windowHandle();
    if (!window || window == window_) return;
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    connect(window, &QWindow::screenChanged, this, [this] { Check(); });
}

bool PixelRatioWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
            followWindow();
            Check();
            break;
        case QEvent::ScreenChangeInternal:
            Check();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
