/*
 * Prepares the target's picture, either from a resource recoloured pixel by pixel or from a file
 * stretched to size. DrawFile goes through path, bounded read, extension and decoding in that
 * order, and touches the target only after decoding succeeds, so every result but Drawn leaves it
 * as it was.
 */
#include "display/TargetPicture.h"

#include "platform/Cp1251.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace targetpicture {

const char* const kBuiltInResource = ":/mishen.png";

namespace {

// The suffix must already be in lower case. Each size test comes before the reads it covers, so a
// short file is refused without reading past its end.
bool isMetafile(const QByteArray& head, const QString& suffix) {
    if (suffix == QLatin1String("emf")) {
        // EMR_HEADER record type 1, signature " EMF" at byte 40.
        return head.size() >= 44 && qFromLittleEndian<quint32>(head.constData()) == 1 &&
               head.mid(40, 4) == QByteArray(" EMF");
    }
    // 18 bytes are the 9 words of a bare header.
    if (head.size() < 18) return false;
    // A placeable metafile, or a bare header: type 1 or 2, header size 9 words.
    if (qFromLittleEndian<quint32>(head.constData()) == 0x9AC6CDD7u) return true;
    const quint16 type = qFromLittleEndian<quint16>(head.constData());
    const quint16 words = qFromLittleEndian<quint16>(head.constData() + 2);
    return (type == 1 || type == 2) && words == 9;
}

} // namespace

TBitmap BuiltIn() {
    TBitmap picture;
    if (QFile::exists(QString::fromLatin1(kBuiltInResource)))
        picture.LoadFromFile(kBuiltInResource);
    return picture;
}

void Recolour(TBitmap& target, const TBitmap& templ, TColor obod, TColor centr, int width,
              int height) {
    // The whole copy comes first: pixels of neither colour keep the template's look, and the
    // default colours need no loop.
    target = templ;
    if (IsDefaultLook(obod, centr)) return;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // Only exact matches are repainted; a shade even slightly off stays as it is.
            const TColor pixel = templ.Canvas().Pixel(x, y);
            if (pixel == kDefaultObod) target.Canvas().SetPixel(x, y, obod);
            if (pixel == kDefaultCentr) target.Canvas().SetPixel(x, y, centr);
        }
    }
}

FileResult DrawFile(TBitmap& target, const std::string& path, int width, int height) {
    const QString name = QString::fromUtf8(path.c_str());
    const QFileInfo info(name);
    // A directory counts as Missing too, not as Unreadable.
    if (!info.exists() || info.isDir()) return FileResult::Missing;
    // Read like a document: a FIFO or a device is never opened for reading, and a file
    // beyond the bound is not read at all.
    const auto bytes = platform::readRegularFile(path, TBitmap::kMaxPictureBytes);
    if (!bytes) return FileResult::Unreadable;
    const QString suffix = info.suffix().toLower();
    // The first 64 bytes are enough, since the furthest field tested ends at byte 44.
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        return isMetafile(QByteArray::fromStdString(bytes->substr(0, 64)), suffix)
                   ? FileResult::NoBitmap
                   : FileResult::NotAPicture;
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("ico"))
        return FileResult::NotAPicture;
    TBitmap picture;
    if (!picture.LoadFromData(*bytes)) return FileResult::NotAPicture;
    // The target only ever grows, each side on its own: 40 x 80 asked for 65 x 65 becomes 65 x 80.
    if (target.Width() < width || target.Height() < height)
        target.SetSize(std::max(target.Width(), width), std::max(target.Height(), height));
    target.Canvas().StretchDraw(TRect{0, 0, width, height}, picture);
    return FileResult::Drawn;
}

// The path is taken as UTF-8, and the message is converted once, after it is joined.
std::string NotAPictureMessage(const std::string& path) {
    return cp1251::fromQString(QString::fromUtf8("Указаный путь: /") +
                               QString::fromUtf8(path.c_str()) +
                               QString::fromUtf8(" Не являтся путем к к рисунку в "
                                                 "поддерживаемом формате"));
}

} // namespace targetpicture
