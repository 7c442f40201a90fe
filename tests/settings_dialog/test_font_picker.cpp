/*
 * Opens the modal font picker and plays the user on it from a timer that runs inside the dialog's
 * own event loop. The call gives its result only after the dialog has closed, so each test acts on
 * the widgets in a callback and checks the returned font afterwards. An empty result stands for
 * cancelling.
 */
#include "settings_dialog/FontPicker.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the real font dialog; once it shows, `act` plays the user's part on it. A dialog
// still open after that is cancelled, so that a fault cannot hang the test.
std::optional<TFont> pickWhile(const TFont& initial, std::function<void(QDialog&)> act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(20);
    // pickFontWithQt blocks until the dialog closes, so only a timer can reach it. Setting acted
    // before act runs means act is called at most once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (!acted) {
            acted = true;
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
            act(*dialog);
        } else {
            dialog->reject();
        }
    });
    poll.start();
    return pickFontWithQt(nullptr, initial);
}

TFont storedFont(const char* name) {
    TFont font;
    font.Name = name;
    font.SetHeight(-24);
    font.Color = clLime;
    return font;
}

void press(QDialog& dialog, Qt::Key key) {
    // Keys go to the focused widget, as real typing does, and to the dialog only when nothing has
    // focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, key);
}

} // namespace

TEST(FontPicker, EnterIsOkAndAFamilyThisMachineLacksIsKept) {
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")));
    const TFont stored = storedFont("MS Sans Serif");
    bool chooserShown = false;
    const auto chosen = pickWhile(stored, [&](QDialog& dialog) {
        auto* chooser = dialog.findChild<QFontDialog*>();
        // A failed assertion here leaves only the lambda; the next tick then rejects the dialog
        // and the test goes on.
        ASSERT_TRUE(chooser);
        press(dialog, Qt::Key_Return);
        // Enter closes the whole dialog; it never hides the chooser and leaves the rest.
        chooserShown = dialog.isHidden() || chooser->isVisible();
    });
    EXPECT_TRUE(chooserShown);
    ASSERT_TRUE(chosen.has_value()) << "Enter did not act as OK";
    EXPECT_EQ(chosen->Name, "MS Sans Serif");
    EXPECT_EQ(chosen->Height(), -24);
    EXPECT_EQ(chosen->Color, clLime);
}

TEST(FontPicker, AnotherFamilyPickedIsTakenAndEscCancels) {
    const auto chosen = pickWhile(storedFont("MS Sans Serif"), [](QDialog& dialog) {
        auto* chooser = dialog.findChild<QFontDialog*>();
        ASSERT_TRUE(chooser);
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPixelSize(24);
        chooser->setCurrentFont(serif);
        // This is the keypad Enter; the test above presses the main Return key.
        press(dialog, Qt::Key_Enter);
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Name, "DejaVu Serif");

    const auto cancelled = pickWhile(storedFont("DejaVu Sans"),
                                     [](QDialog& dialog) { press(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(cancelled.has_value());
}
