/*
 * Keeps a number within two bounds and mirrors it into an edit box. Arrow buttons and the keys
 * caught by the event filter both end in Click, which steps the number and then calls the handler;
 * the setters only clamp and rewrite the text.
 */
#include "platform/TUpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(arrow);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Click(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Click(false); });
}

// A minimum above the maximum pulls the maximum up, since std::clamp needs ordered bounds: from
// 0..100, SetMin(120) gives 120..120 and position 120.
void TUpDown::SetMin(int min) {
    min_ = min;
    max_ = std::max(max_, min_);
    SetPosition(position_);
}

void TUpDown::SetMax(int max) {
    max_ = max;
    min_ = std::min(min_, max_);
    SetPosition(position_);
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    showPosition();
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    if (edit_) edit_->removeEventFilter(this);
    edit_ = edit;
    if (edit_) edit_->installEventFilter(this);
    showPosition();
}

void TUpDown::Click(bool up) {
    if (edit_) {
        bool ok = false;
        // Text that is no number leaves the last position as the start. With a maximum of 100, a
        // typed 250 starts from 100 and stays there on a step up.
        const int typed = edit_->text().trimmed().toInt(&ok);
        if (ok) position_ = std::clamp(typed, min_, max_);
    }
    // Widened so that a step at the limits of int cannot overflow before the clamp.
    const long long moved = static_cast<long long>(position_) + (up ? 1 : -1);
    position_ = static_cast<int>(std::clamp<long long>(moved, min_, max_));
    showPosition();
    if (OnClick) OnClick(up);
}

void TUpDown::showPosition() {
    if (edit_) edit_->setText(QString::number(position_));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Click(key == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
