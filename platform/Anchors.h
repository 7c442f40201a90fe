#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

// Anchors of the Windows library: a control keeps its distance to the parent's edges that
// it is anchored to. Left and top are the default; anchored both left and right it
// stretches. Controls declare their anchors with the dynamic property "anchors", a comma
// list of left, top, right, bottom (set in the .ui files). Moving a control from code
// through SetBounds records new distances, as the library does.
namespace anchors {

enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Watches `parent` and re-applies the anchors of its direct children when it is resized.
// The distances are taken from the children's current geometry within a parent of
// `designSize` (the parent itself may not have its final size yet).
void install(QWidget* parent, QSize designSize);

// Places the children of `parent` for its current size now. A hidden parent gets its
// resize event only when it is shown; code that moves controls before that calls this
// first, so that the distances it records are taken against the size in force.
void Apply(QWidget* parent);

// Moves or resizes a control from code and records its new distances to the parent edges.
void SetBounds(QWidget* control, const QRect& rect);
inline void SetBounds(QWidget* control, int left, int top, int width, int height) {
    SetBounds(control, QRect(left, top, width, height));
}
void SetLeft(QWidget* control, int left);
void SetTop(QWidget* control, int top);
void SetWidth(QWidget* control, int width);
void SetHeight(QWidget* control, int height);

} // namespace anchors
