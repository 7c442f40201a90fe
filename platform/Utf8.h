#pragma once

#include <QString>

// Texts written in the source are UTF-8; the toolkit's strings are made from them here.
inline QString utf(const char* s) {
    return QString::fromUtf8(s);
}
