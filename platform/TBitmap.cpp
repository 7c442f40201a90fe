/*
 * Keeps a picture as a 32-bit image in device pixels beside its logical size and the ratio between
 * them, with a canvas drawing into that same image. Resizing, a new ratio and loading each replace
 * image_ and must leave size, ratio and image in step. Loaded pictures with an alpha channel are
 * reduced to opaque pixels and one key colour, which SetTransparentColor() then fixes.
 */
#include "platform/TBitmap.h"

#include "platform/PixelRatio.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <unordered_set>

TBitmap::TBitmap() : canvas_(&image_) {}

TBitmap::TBitmap(int width, int height) : canvas_(&image_) {
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap& other)
    : Transparent(other.Transparent), image_(other.image_), width_(other.width_),
      height_(other.height_), ratio_(other.ratio_), canvas_(other.canvas_),
      fixedKey_(other.fixedKey_), key_(other.key_) {
    // The canvas refers to an image by address, so a copied one has to be pointed at this object's
    // own image_.
    canvas_.setImage(&image_);
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this == &other) return *this;
    Transparent = other.Transparent;
    image_ = other.image_;
    width_ = other.width_;
    height_ = other.height_;
    ratio_ = other.ratio_;
    canvas_ = other.canvas_;
    canvas_.setImage(&image_);
    fixedKey_ = other.fixedKey_;
    key_ = other.key_;
    return *this;
}

// Negative sizes count as 0, and an empty size drops the pixels but keeps the ratio for the next
// size. At ratio 1.5 a width of 101 takes 152 device pixels. Area gained is white.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    QImage next(pixelratio::ToDevice(width, ratio_), pixelratio::ToDevice(height, ratio_),
                QImage::Format_RGB32);
    next.fill(Qt::white);
    next.setDevicePixelRatio(ratio_);
    if (!image_.isNull()) {
        // The kept part is copied as it is, device pixel for device pixel.
        const int w = std::min(next.width(), image_.width());
        const int h = std::min(next.height(), image_.height());
        // Copied row by row because the two images differ in row length; w is the smaller width,
        // so neither row is overrun.
        for (int y = 0; y < h; ++y)
            std::memcpy(next.scanLine(y), image_.constScanLine(y), size_t(w) * sizeof(QRgb));
    }
    image_ = std::move(next);
}

void TBitmap::SetDevicePixelRatio(double ratio) {
    ratio = pixelratio::Valid(ratio);
    if (ratio == ratio_) return;
    ratio_ = ratio;
    // Without pixels the ratio is still remembered, and SetSize() uses it later.
    if (image_.isNull()) return;
    // The target comes from the logical size, not from the old device size, so rounding does not
    // build up over several changes.
    QImage next =
        image_.scaled(pixelratio::ToDevice(width_, ratio_), pixelratio::ToDevice(height_, ratio_),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    next.setDevicePixelRatio(ratio_);
    image_ = std::move(next);
}

TColor TBitmap::TransparentColor() const {
    if (fixedKey_ || image_.isNull()) return key_;
    // Until a colour is fixed, the bottom left pixel decides, so drawing there changes the answer.
    return fromRgb32(image_.pixel(0, image_.height() - 1));
}

void TBitmap::SetTransparentColor(TColor color) {
    fixedKey_ = true;
    key_ = color;
}

// The ratio comes from the given image and the logical size follows: 152 device pixels at 1.5 give
// 101. A null image gives an empty bitmap.
void TBitmap::setImage(const QImage& image) {
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    ratio_ = pixelratio::Valid(image.devicePixelRatio());
    image_.setDevicePixelRatio(ratio_);
    width_ = pixelratio::ToLogical(image_.width(), ratio_);
    height_ = pixelratio::ToLogical(image_.height(), ratio_);
}

bool TBitmap::LoadFromFile(const std::string& path) {
    // Resource paths exist only inside Qt, so QFile reads them; the limit of kMaxPictureBytes
    // applies to files on disk alone.
    if (path.rfind(":/", 0) == 0) {
        QFile resource(QString::fromUtf8(path.c_str()));
        if (!resource.open(QIODevice::ReadOnly)) return false;
        return LoadFromData(resource.readAll().toStdString());
    }
    const auto bytes = platform::readRegularFile(path, kMaxPictureBytes);
    return bytes && LoadFromData(*bytes);
}

bool TBitmap::LoadFromData(const std::string& bytes) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // The buffer has no file name to tell the format by.
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    if (loaded.isNull()) return false;
    if (!loaded.hasAlphaChannel()) {
        setImage(loaded);
        return true;
    }
    // Clear pixels become a key colour the picture does not otherwise use.
    const QImage argb = loaded.convertToFormat(QImage::Format_ARGB32);
    std::unordered_set<QRgb> used;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha 127 counts as clear and 128 as opaque. The pass that writes the pixels must
            // use the same limit, or the key could match a visible pixel.
            if (qAlpha(line[x]) >= 128) used.insert(line[x] | 0xFF000000u);
        }
    }
    TColor key = clFuchsia;
    // If the picture uses clFuchsia and the value just below it, the key becomes clFuchsia - 2;
    // the search stops at 0.
    while (used.count(toRgb32(key)) && key > 0)
        --key;
    QImage rgb(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            out[x] = qAlpha(in[x]) < 128 ? toRgb32(key) : (in[x] | 0xFF000000u);
        }
    }
    setImage(rgb);
    Transparent = true;
    // Fixing the key matters because the corner pixel may well be an opaque one.
    SetTransparentColor(key);
    return true;
}

// The format follows from the path's extension, and the device pixels are what is written; an
// empty bitmap gives false.
bool TBitmap::SaveToFile(const std::string& path) const {
    return !image_.isNull() && image_.save(QString::fromUtf8(path.c_str()));
}
