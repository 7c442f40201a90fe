#pragma once

// Where the pendulum's rod and weight lie in each of the 101 metronome pictures. Frame 50
// shows the rod upright; frame i has the rod's top at x = i + 6. Coordinates are computed in
// floating point and truncated toward zero; the values the face keeps in single precision
// (the rod's direction A, B and the weight row's centre Q, R) are rounded to float where
// they are formed, so the pixels match the face's own arithmetic exactly.
namespace pendulum {

constexpr int kFrameCount = 101;
constexpr int kUprightFrame = 50;
constexpr int kFaceWidth = 113;
constexpr int kFaceHeight = 401;
constexpr int kPivotX = 56;
constexpr int kPivotY = 397;
constexpr int kRodLength = 394;
constexpr int kBaseTop = 355; // the base picture's top row
constexpr int kBaseHeight = 46;

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Truncation toward zero, the conversion of every face coordinate to a pixel.
Point toPixel(double x, double y);

struct FrameGeometry {
    explicit FrameGeometry(int frame);

    int frame;
    int xt; // the rod's top: (xt, d)
    int d;
    float A; // (A, B): one step from the rod's top toward the pivot, 394 steps long
    float B;

    // A point at distance p from the pivot along the rod (in steps) and h across it, on
    // the rod's left or right side.
    Point Left(double p, double h) const;
    Point Right(double p, double h) const;
};

} // namespace pendulum
