#pragma once

#include "platform/TCanvas.h"

#include <QImage>
#include <string>

// An off-screen bitmap (QImage, RGB32) with its canvas. A new or enlarged area is white.
// When Transparent is set, Draw leaves out pixels of TransparentColor: the colour fixed by
// SetTransparentColor, or else the bottom-left pixel's colour (as the Windows library does).
//
// The bitmap carries a device pixel ratio (1 unless set): Width, Height and everything the
// canvas does are in logical pixels, while the image holds ToDevice(Width) x
// ToDevice(Height) device pixels and knows its ratio, so Qt paints it at its logical size
// (see PixelRatio.h). Loaded pictures have ratio 1.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // Keeps the logical size; the picture is scaled smoothly to the new ratio, so it shows
    // the same until it is drawn again. The ratio is made Valid.
    double DevicePixelRatio() const { return ratio_; }
    void SetDevicePixelRatio(double ratio);
    // A bitmap with no pixels (either side 0) still keeps its other side.
    bool Empty() const { return image_.isNull(); }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }

    bool Transparent = false;
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    void ResetTransparentColor() { fixedKey_ = false; }

    // Loads a picture by its contents (BMP, ICO, PNG, GIF, JPEG); the path is native UTF-8,
    // or a resource path (":/..."). Only a regular file of at most kMaxPictureBytes is read,
    // never blocking. Pictures with an alpha channel (icons) get a colour key for their clear
    // pixels and become Transparent. Returns false and keeps the bitmap unchanged when the
    // file cannot be read or decoded.
    static constexpr long long kMaxPictureBytes = 32LL << 20;
    bool LoadFromFile(const std::string& path);
    bool LoadFromData(const std::string& bytes);
    bool SaveToFile(const std::string& path) const;

    const QImage& image() const { return image_; }
    // Replaces the contents (converted to RGB32); the ratio is the image's, the logical size
    // its device size divided by the ratio.
    void setImage(const QImage& image);

private:
    QImage image_;
    int width_ = 0, height_ = 0;
    double ratio_ = 1.0;
    TCanvas canvas_;
    bool fixedKey_ = false;
    TColor key_ = clWhite;
};
