#include "settings_dialog/FontPicker.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

namespace {

struct NamedColour {
    TColor colour;
    const char* name;
};

constexpr NamedColour kColours[] = {
    {clBlack, "Чёрный"},      {clMaroon, "Бордовый"},  {clGreen, "Зелёный"},
    {clOlive, "Оливковый"},   {clNavy, "Тёмно-синий"}, {clPurple, "Фиолетовый"},
    {clTeal, "Сине-зелёный"}, {clGray, "Серый"},       {clSilver, "Серебристый"},
    {clRed, "Красный"},       {clLime, "Лайм"},        {clYellow, "Жёлтый"},
    {clBlue, "Синий"},        {clFuchsia, "Фуксия"},   {clAqua, "Голубой"},
    {clWhite, "Белый"},
};

QIcon swatch(TColor colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(toQColor(colour));
    return QIcon(pixmap);
}

// The character set and pitch are not offered here; they stay as they were.
TFont fromQFont(const QFont& font, const TFont& initial, TColor colour) {
    TFont result = initial;
    result.Name = font.family().toStdString();
    if (font.pixelSize() > 0)
        result.SetHeight(-font.pixelSize());
    else
        result.SetSize(static_cast<int>(std::lround(font.pointSizeF())));
    result.Style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
                   (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
    result.Color = colour;
    return result;
}

// The toolkit's font chooser inside the dialog below. Enter and Esc in it would close the
// chooser alone (it is a dialog of its own); they close the whole dialog instead, as its
// OK and Cancel do.
class EmbeddedFontChooser : public QFontDialog {
public:
    explicit EmbeddedFontChooser(QDialog* outer) : QFontDialog(outer), outer_(outer) {}

protected:
    void done(int result) override { outer_->done(result); }

private:
    QDialog* outer_;
};

} // namespace

std::optional<TFont> pickFontWithQt(QWidget* parent, const TFont& initial) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromUtf8("Шрифт"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new EmbeddedFontChooser(&dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(initial.toQFont());
    fonts->setWindowFlags(Qt::Widget);
    // A stored family this machine lacks shows as the family that stands in for it; unless
    // the user picks another, the stored name is kept.
    const QString shownFamily = fonts->currentFont().family();
    layout->addWidget(fonts);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("Цвет:"), &dialog));
    auto* colours = new QComboBox(&dialog);
    int current = -1;
    for (const NamedColour& c : kColours) {
        if (c.colour == initial.Color) current = colours->count();
        colours->addItem(swatch(c.colour), QString::fromUtf8(c.name), c.colour);
    }
    if (current < 0) {
        current = colours->count();
        colours->addItem(swatch(initial.Color), QString::fromUtf8("Другой"), initial.Color);
    }
    colours->setCurrentIndex(current);
    row->addWidget(colours);
    row->addStretch();
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    TFont chosen = fromQFont(fonts->currentFont(), initial, colours->currentData().toInt());
    if (fonts->currentFont().family() == shownFamily) chosen.Name = initial.Name;
    return chosen;
}
