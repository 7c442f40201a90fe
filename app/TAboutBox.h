#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The modeless About box: name, version and release date, and two links.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    void Comments1Click(); // the mail link
    void Comments3Click(); // the home page
    void OKButtonClick();

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Programmer;
    QLabel* Comments;
    QLabel* Comments1;
    QLabel* Comments2;
    QLabel* Comments3;
    QPushButton* OKButton;

    static const char* const kMailAddress;
    static const char* const kHomePage;
};
