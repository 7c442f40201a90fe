#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <string>

// The target's picture: the built-in picture recoloured, or a picture file.
namespace targetpicture {

constexpr TColor kDefaultObod = clMaroon; // the rim
constexpr TColor kDefaultCentr = clNavy;  // the centre disc
constexpr int kSize = 65;
// The built-in picture among the program's resources.
extern const char* const kBuiltInResource;

inline bool IsDefaultLook(TColor obod, TColor centr) {
    return obod == kDefaultObod && centr == kDefaultCentr;
}

// The built-in picture (65 x 65: black background, navy disc, ragged maroon ring); an
// empty bitmap when the resources are not linked in.
TBitmap BuiltIn();

// Copies the template into target and, unless the colours are the built-in ones, paints
// every template pixel of the rim colour in obod and every one of the centre colour in
// centr, over width x height pixels. Both tests read the template, so swapping the two
// colours works.
void Recolour(TBitmap& target, const TBitmap& templ, TColor obod, TColor centr, int width,
              int height);

enum class FileResult {
    Drawn,       // the picture was drawn over the target
    Missing,     // no file at the path: nothing changes
    Unreadable,  // exists but cannot be read, is no regular file or is too large: no change
    NoBitmap,    // a metafile: recognised, but it has no bitmap form to draw
    NotAPicture, // not a picture in a supported format
};

// Draws the picture file stretched over (0, 0, width, height) of target. The format
// follows the extension: .bmp and .ico are drawn; .emf and .wmf are recognised by their
// headers but not drawn; any other extension is not a supported picture.
FileResult DrawFile(TBitmap& target, const std::string& path, int width, int height);

// The message for a file that is not a picture in a supported format (Windows-1251).
std::string NotAPictureMessage(const std::string& path);

} // namespace targetpicture
