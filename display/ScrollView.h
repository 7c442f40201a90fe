#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>
#include <utility>

class TBitmap;

// Continuous scrolling: shows a picture moved up by a number of rows, the way the animation
// tick copies the rows of the page with the target painted in onto the window. It lies
// where the text view lies and takes its place while reading scrolls. Moving the same
// picture scrolls what is on the screen, so only the rows that come into view are painted.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    ScrollView(QWidget* parent, const TBitmap& picture);

    // The first row of the picture shown at the top.
    void ShowFromRow(int row);
    // The picture's content moved up by `movedUp` rows and changed only in `changed` (picture
    // coordinates, after the move) since it was last shown: shows it from `row`, moving what
    // is on the screen and painting only the changes.
    void ShowChanged(int row, int movedUp, const QRegion& changed);
    int FirstRow() const { return row_; }
    // Called before a paint with the picture's area about to be shown (picture coordinates),
    // so that the picture's owner can bring it up to date there first.
    void SetBeforePaint(std::function<void(const QRegion&)> beforePaint) {
        beforePaint_ = std::move(beforePaint);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect openArea() const;
    // Asks for `area` to be painted and keeps it until it is.
    void invalidate(const QRegion& area);

    const TBitmap& picture_;
    int row_ = 0;
    qint64 shownKey_ = 0; // the picture as last painted whole
    QRegion pending_;     // asked for and not yet painted
    std::function<void(const QRegion&)> beforePaint_;
};
