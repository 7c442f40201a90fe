#include "app/TSplashForm.h"

#include "store/RegOrIni.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

TSplashForm::TSplashForm(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("SplashForm"));
    setFixedSize(200, 263);
    zactav = new QLabel(this);
    zactav->setObjectName(QStringLiteral("zactav"));
    zactav->setGeometry(0, 0, 200, 263);
    // Not through the toolkit's pixmap cache, which would keep the picture after the splash.
    zactav->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/splash.png"))));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(100, 131));
}

TSplashForm::~TSplashForm() = default;

bool TSplashForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(event);
}

void TSplashForm::FormActivate() {
    // A box shown by the decision runs a nested event loop in which this window may be
    // activated again; that activation must not start a second decision.
    if (activating_ || decided_) return;
    activating_ = true;
    { TRegOrIni store; }
    decided_ = true;
    activating_ = false;
}
