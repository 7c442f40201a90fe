#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// Tells a widget's owner the device pixel ratio of the screen the widget is on whenever it
// changes: the window moved to a screen of another ratio, or its screen's ratio changed.
// Off-screen pictures drawn for the widget are made again at the new ratio.
class PixelRatioWatch : public QObject {
public:
    PixelRatioWatch(QWidget* widget, std::function<void(double ratio)> changed);

    // The ratio last reported (the widget's ratio when the watch began).
    double Ratio() const { return ratio_; }
    // Compares the widget's ratio with the last one and reports a change.
    void Check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();

    QWidget* widget_;
    std::function<void(double)> changed_;
    double ratio_;
    QPointer<QWindow> window_;
};
