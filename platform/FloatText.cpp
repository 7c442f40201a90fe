/*
 * Converts doubles to text and back through one locale setup, so both directions agree on the
 * decimal separator.
 */
#include "platform/FloatText.h"

#include <QLocale>
#include <QString>

namespace platform {
namespace {

// Built anew for each conversion, so a later QLocale::setDefault takes effect at once.
QLocale storeLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

std::string FloatToText(double value) {
    return storeLocale().toString(value, 'g', 15).toStdString();
}

std::optional<double> TextToFloat(const std::string& text) {
    bool ok = false;
    double value = storeLocale().toDouble(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

} // namespace platform
