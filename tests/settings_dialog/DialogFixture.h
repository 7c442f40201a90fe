#pragma once

#include "app/TForm1.h"
#include "platform/Cp1251.h"
#include "settings_dialog/SettingsDialogOnDemand.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/FakeClock.h"

#include <QApplication>
#include <deque>
#include <memory>
#include <optional>

// The main window and the settings dialog, built as at program start (the dialog as at its
// first opening) with the settings in
// the INI file of a fresh current directory. The colour, font and picture dialogs answer
// from queues (empty: cancelled); showing the dialog modally shows it, records the pages on
// offer and returns at once; the clock is fake.
class DialogTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        storePlace().SetMode(StoreMode::current);
        clock = std::make_unique<testsupport::FakeClock>();
        auto& p = TForm2_Nastroy::pickers();
        saved = p;
        p.Colour = [this](QWidget*, TColor) { return next(colours); };
        p.Font = [this](QWidget*, const TFont&) { return next(fonts); };
        p.PictureFile = [this](QWidget*, const std::string&) { return next(pictures); };
        TForm2_Nastroy::showModalHook() = [this](TForm2_Nastroy& d) {
            d.show();
            QApplication::processEvents();
            offered.clear();
            QTabWidget* tabs = d.ui.PageControl1_All_Nastroy;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) offered.push_back(tabs->widget(i)->objectName());
            showingAtShow = tabs->currentWidget()->objectName();
            if (whileShown) whileShown(d);
            if (d.isVisible()) d.hide();
            return 1;
        };
    }
    void TearDown() override {
        closeForms();
        TForm2_Nastroy::showModalHook() = nullptr;
        TForm2_Nastroy::pickers() = saved;
        clock.reset();
        StoreTest::TearDown();
    }

    void openForms() {
        form = std::make_unique<TForm1>();
        onDemand = std::make_unique<SettingsDialogOnDemand>(*form);
        form->SettingsDialog = onDemand.get();
        dialog = &onDemand->Dialog();
    }
    // As at exit: the main window saves first, then the dialog's own keys are written.
    void closeForms() {
        form.reset();
        dialog = nullptr;
        onDemand.reset();
    }
    // Shows the dialog as the modal entry would and leaves it shown.
    void show() {
        dialog->show();
        QApplication::processEvents();
    }
    void showPage(QWidget* page) { dialog->ui.PageControl1_All_Nastroy->setCurrentWidget(page); }
    std::string iniText() { return slurp(cur + "Vornalet.ini"); }

    template <typename T>
    static std::optional<T> next(std::deque<T>& queue) {
        if (queue.empty()) return std::nullopt;
        T value = queue.front();
        queue.pop_front();
        return value;
    }

    static QString utf(const char* s) { return QString::fromUtf8(s); }
    static std::string w1251(const char* s) { return cp1251::fromQString(QString::fromUtf8(s)); }

    std::unique_ptr<testsupport::FakeClock> clock;
    std::deque<TColor> colours;
    std::deque<TFont> fonts;
    std::deque<std::string> pictures;
    std::vector<QString> offered;
    QString showingAtShow;
    std::function<void(TForm2_Nastroy&)> whileShown;
    TForm2_Nastroy::Pickers saved;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<SettingsDialogOnDemand> onDemand;
    TForm2_Nastroy* dialog = nullptr;
};
