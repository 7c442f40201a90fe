#include "platform/StatusBar.h"

#include "platform/Cp1251.h"

#include <QPainter>
#include <QStringList>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
}

void TStatusBar::SetPanels(std::vector<Panel> panels) {
    panels_ = std::move(panels);
    updateAccessibleText();
    update();
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
    Panel& panel = panels_.at(size_t(index));
    if (panel.Text == text) return;
    panel.Text = text;
    updateAccessibleText();
    update();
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

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor shadow(0xA0, 0xA0, 0xA0);
    const QColor light(Qt::white);
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        const int w = last ? std::max(0, width() - x) : panels_[i].Width;
        const QRect box(x, 2, w - 2, height() - 2);
        painter.setPen(shadow);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(light);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         cp1251::toQString(panels_[i].Text));
        x += w;
    }
}
