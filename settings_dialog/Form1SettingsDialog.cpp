/*
 * Opens the settings dialog either with its tabs as they are or with four of them hidden for the
 * time it is shown, and passes the acceleration's running state on to it. Each handler does
 * nothing while Form2_Nastroy is null.
 */
#include "app/TForm1.h"
#include "settings_dialog/TForm2_Nastroy.h"

#include <QTabWidget>

void TForm1::R_AllClick() {
    if (Form2_Nastroy) Form2_Nastroy->ShowModal();
}

void TForm1::R_SpeedClick() {
    if (!Form2_Nastroy) return;
    const auto& d = Form2_Nastroy->ui;
    const auto others = {static_cast<QWidget*>(d.TabSheet2_Texst_Format),
                         static_cast<QWidget*>(d.TabSheet3_PoleFormat),
                         static_cast<QWidget*>(d.TabSheet4_Save),
                         static_cast<QWidget*>(d.TabSheet_Mishen)};
    Form2_Nastroy->setPageTabsVisible(false, others);
    Form2_Nastroy->ShowModal();
    // R_AllClick shows the same dialog object and touches no tabs, so the hidden ones must come
    // back once ShowModal returns.
    Form2_Nastroy->setPageTabsVisible(true, others);
}

void TForm1::R_TextClick() {
    if (!Form2_Nastroy) return;
    const auto& d = Form2_Nastroy->ui;
    const auto others = {
        static_cast<QWidget*>(d.TabSheet3_PoleFormat), static_cast<QWidget*>(d.TabSheet4_Save),
        static_cast<QWidget*>(d.TabSheet1_Spid), static_cast<QWidget*>(d.TabSheet_Mishen)};
    // Here TabSheet1_Spid is among the hidden and TabSheet2_Texst_Format is not.
    Form2_Nastroy->setPageTabsVisible(false, others);
    Form2_Nastroy->ShowModal();
    Form2_Nastroy->setPageTabsVisible(true, others);
}

void TForm1::AccelerationRunningHook(bool running) {
    if (Form2_Nastroy) Form2_Nastroy->AccelerationRunning(running, false);
}
