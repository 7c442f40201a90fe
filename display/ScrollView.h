#pragma once

#include <QWidget>
#include <functional>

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
    int FirstRow() const { return row_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect openArea() const;

    const TBitmap& picture_;
    int row_ = 0;
    qint64 shownKey_ = 0; // the picture as last painted whole
};
