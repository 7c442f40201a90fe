/*
 * Gives widgets a shared font, background and scroll bar look. The scroll bar style paints in
 * layers: the track over the whole bar, then the base style's arrows, then the thumb; other
 * controls go to the base style untouched.
 */
#include "platform/WidgetLook.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace look {

namespace {

// Draws the arrows as the toolkit does and the track and thumb in Windows' colours.
class WindowsScrollBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->fillRect(bar->rect, QColor(0xF0, 0xF0, 0xF0));
        // The copy asks the base style for the arrows only, so it is not asked to draw its own
        // track and thumb over these colours.
        QStyleOptionSlider arrows = *bar;
        arrows.subControls = bar->subControls & (SC_ScrollBarAddLine | SC_ScrollBarSubLine);
        QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
        // With an empty range there is nothing to scroll, so the track stays bare.
        if (!(bar->subControls & SC_ScrollBarSlider) || bar->maximum <= bar->minimum) return;
        QColor thumb(0xCD, 0xCD, 0xCD);
        if (bar->activeSubControls & SC_ScrollBarSlider)
            thumb = bar->state & State_Sunken ? QColor(0x60, 0x60, 0x60) : QColor(0xA6, 0xA6, 0xA6);
        QRect r = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        // Narrows the thumb by two pixels on each long side, so track shows beside it: a 16 pixel
        // wide vertical thumb is painted 12 wide.
        r = bar->orientation == Qt::Vertical ? r.adjusted(2, 0, -2, 0) : r.adjusted(0, 2, 0, -2);
        painter->fillRect(r, thumb);
    }
};

} // namespace

QFont DesignedFace(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(pixels);
    return font;
}

void FillBackground(QWidget* widget, TColor colour) {
    // Without this Qt does not fill a child widget with its palette's Window colour.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(pal);
}

void WindowsScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        // A widget does not own the style it is given.
        auto* style = new WindowsScrollBarStyle;
        // As a child of its bar, each style is deleted with it.
        style->setParent(bar);
        bar->setStyle(style);
    }
}

} // namespace look
