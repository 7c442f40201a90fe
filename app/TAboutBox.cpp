/*
 * Builds the About box at fixed pixel positions: a sunken panel of labels, some of which open a
 * mail or web address when clicked, and an OK button. place() dresses each label in the same way,
 * and LinkLabel turns a left click into a call to one of the box's handlers. A last pass fits the
 * labels to the width of their text. OK hides the window without destroying it, so
 * TForm1::N9Click() can show the same one again.
 */
#include "app/TAboutBox.h"

#include "platform/Shell.h"
#include "platform/TColor.h"
#include "platform/Utf8.h"
#include "platform/WidgetLook.h"

#include <QMouseEvent>

// Placeholders of the project's own; the program names no person.
const char* const TAboutBox::kMailAddress = "vornalet@example.org";
// Serves both as the text of Comments3 and as the target that Comments3Click() opens, so the two
// cannot differ.
const char* const TAboutBox::kHomePage = "https://vornalet.example.org/";

namespace {

QFont face(int pixels, bool bold = false, bool italic = false, bool underline = false) {
    QFont font = look::DesignedFace(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// A label that runs a handler when clicked.
class LinkLabel : public QLabel {
public:
    // The handlers passed in capture the box; the labels are its descendants and are destroyed
    // along with it.
    LinkLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing the button outside the label does nothing, so a press can be taken back by
        // dragging the pointer away first.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Returns the label it was given, so that creating, dressing and storing it in a member fit in one
// expression. The parent widget owns the label.
QLabel* place(QLabel* label, const char* name, const QRect& rect, const QString& text,
              const QFont& font, TColor colour = clBlack) {
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setText(text);
    label->setFont(font);
    QPalette pal = label->palette();
    // QLabel draws its text in the WindowText colour; the palette is a copy, so it has to be set
    // back on the label.
    pal.setColor(QPalette::WindowText, toQColor(colour));
    label->setPalette(pal);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(utf("О программе "));
    // The children are placed by absolute coordinates with no layout to move them, so the window
    // must not be resized.
    setFixedSize(298, 204);
    setModal(false);
    look::FillBackground(this, clBtnFace);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProductName = place(new QLabel(Panel1), "ProductName", {56, 8, 168, 37}, utf("Ворналет"),
                        face(32, true, true), clOlive);
    Version = place(new QLabel(Panel1), "Version", {35, 48, 223, 16},
                    utf("Версия 1.0. \t15 декабря 2026 г."), face(13, false, true));
    Programmer = place(new QLabel(Panel1), "Programmer", {17, 74, 246, 13},
                       utf("Программирование:  команда Vornalet"), face(11));
    // The prompt above the address can be clicked too and runs the same handler as the address
    // itself.
    Comments = place(new LinkLabel(Panel1, [this] { Comments1Click(); }), "Comments",
                     {39, 90, 202, 13}, utf("Пишите, мы не кусаемся: "), face(11));
    Comments1 =
        place(new LinkLabel(Panel1, [this] { Comments1Click(); }), "Comments1", {104, 106, 73, 13},
              QString::fromLatin1(kMailAddress), face(11, false, false, true), clBlue);
    Comments2 = place(new QLabel(Panel1), "Comments2", {28, 122, 224, 13},
                      utf("Первоначально располагаясь на странице: "), face(11));
    Comments3 =
        place(new LinkLabel(Panel1, [this] { Comments3Click(); }), "Comments3", {84, 138, 113, 13},
              QString::fromLatin1(kHomePage), face(11, false, false, true), clBlue);
    // Labels size themselves to their text. This face is wider than the designed one, so
    // each keeps its designed centre rather than its left edge.
    for (QLabel* link :
         {ProductName, Version, Programmer, Comments, Comments1, Comments2, Comments3}) {
        // The size hint depends on text and font, so this runs after place() has set both. For
        // example, Comments1 at x = 104 with width 73 has its centre at 140; if its text needs 101
        // pixels, the label moves to 140 - 50 = 90 and gets width 101. Top and height stay as
        // designed.
        const int w = link->sizeHint().width();
        link->setGeometry(link->geometry().center().x() - w / 2, link->y(), w, link->height());
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 174, 75, 25);
    // As the default button, OK is also pressed by the Enter key.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::Comments1Click() {
    // The std::string is needed for the joining, as two plain character pointers cannot be added.
    platform::ShellOpen(std::string("mailto:") + kMailAddress);
}

void TAboutBox::Comments3Click() {
    platform::ShellOpen(kHomePage);
}

void TAboutBox::OKButtonClick() {
    hide();
}
