#include "platform/WindowUpload.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace platform {
namespace {

xcb_connection_t* connection() {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The display's first screen takes 24-bit TrueColor pixels as 32-bit words in the
// machine's byte order, red in bits 16-23. A display of several screens is refused: the
// program's windows may lie on another screen than the first, whose root and visual these
// checks and the graphics context below are of, and the server would reject the requests.
bool pixelsAreRgb32(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (xcb_setup_roots_length(setup) != 1) return false;
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order !=
        (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    bool wordPixels = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == 24)
            wordPixels = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!wordPixels || !screen || screen->root_depth != 24) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != screen->root_visual) continue;
            return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                   v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
        }
    }
    return false;
}

// One graphics context serves every window of the screen's depth; no exposure events. It
// belongs to its connection (and goes with it): a new connection takes a new one.
xcb_gcontext_t graphicsContext(xcb_connection_t* c) {
    static xcb_connection_t* owner = nullptr;
    static xcb_gcontext_t gc = 0;
    if (owner != c) {
        owner = c;
        gc = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, gc, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                      XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return gc;
}

} // namespace

// Asked anew for another connection: one asked before the application had its display
// is no answer for the display it has later.
bool CanUploadToWindows() {
    static xcb_connection_t* asked = nullptr;
    static bool can = false;
    xcb_connection_t* c = connection();
    if (c != asked) {
        asked = c;
        can = c && !xcb_connection_has_error(c) && pixelsAreRgb32(c);
    }
    return can;
}

void UploadToWindow(WId window, const QImage& picture, const QRegion& area, QPoint at) {
    xcb_connection_t* c = connection();
    if (!c || !CanUploadToWindows()) return;
    const xcb_gcontext_t gc = graphicsContext(c);
    // A request is at most the server's maximum length (in 4-byte units) with its header.
    const std::size_t maxBytes =
        static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    static std::vector<std::uint32_t> rows;
    for (const QRect& part : area) {
        const QRect r = part & picture.rect();
        if (r.isEmpty()) continue;
        const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
        const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, maxBytes / rowBytes));
        for (int top = r.top(); top <= r.bottom(); top += rowsPerRequest) {
            const int count = std::min(rowsPerRequest, r.bottom() + 1 - top);
            rows.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(r.width()));
            for (int y = 0; y < count; ++y) {
                const uchar* from = picture.constScanLine(top + y) + r.left() * 4;
                std::memcpy(rows.data() + static_cast<std::size_t>(y) * r.width(), from, rowBytes);
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window), gc,
                          static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(count),
                          static_cast<std::int16_t>(at.x() + r.left()),
                          static_cast<std::int16_t>(at.y() + top), 0, 24,
                          static_cast<std::uint32_t>(rows.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(rows.data()));
        }
    }
    xcb_flush(c);
}

} // namespace platform
