#pragma once

#include "platform/TCanvas.h"

#include <QImage>
#include <string>

// An off-screen bitmap (QImage, RGB32) with its canvas. A new or enlarged area is white.
// When Transparent is set, Draw leaves out pixels of TransparentColor: the colour fixed by
// SetTransparentColor, or else the bottom-left pixel's colour (as the Windows library does).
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
    // Replaces the contents (converted to RGB32).
    void setImage(const QImage& image);

private:
    QImage image_;
    int width_ = 0, height_ = 0;
    TCanvas canvas_;
    bool fixedKey_ = false;
    TColor key_ = clWhite;
};
