/*
 * Loads the target's two colours and picture file name from the store, draws the main window's
 * target from them, and writes them back on destruction. The constructor calls into the host at
 * once, so the host must already be able to serve its target image and take settings. Changing a
 * public field redraws nothing by itself; RecolourTargetPicture does that.
 */
#include "settings_dialog/DialogOwnSettings.h"

#include "display/TargetPicture.h"
#include "platform/Messages.h"
#include "platform/TImage.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"

DialogOwnSettings::DialogOwnSettings(SettingsHost& host) : host_(host) {
    TRegOrIni store;
    using S = StoredSettings;
    MishenObod = settingstable::Read(store, &S::MishenObod);
    MishenCentr = settingstable::Read(store, &S::MishenCentr);
    FileMishen = settingstable::Read(store, &S::FileMishen);
    // The designed target picture is the built-in one; the main window's copy serves when
    // the resources are missing.
    MishenTemplate = targetpicture::BuiltIn();
    if (MishenTemplate.Empty()) MishenTemplate = host_.TargetImage().Picture();
    // Runs before report(): a file that is no picture has its name cleared here, so the host then
    // receives the empty name.
    RecolourTargetPicture();
    report();
}

DialogOwnSettings::~DialogOwnSettings() {
    TRegOrIni store;
    using S = StoredSettings;
    settingstable::Write(store, &S::MishenObod, int{MishenObod});
    settingstable::Write(store, &S::MishenCentr, int{MishenCentr});
    settingstable::Write(store, &S::FileMishen, FileMishen);
}

SettingsSnapshot DialogOwnSettings::With(SettingsSnapshot s) const {
    s.MishenObod = MishenObod;
    s.MishenCentr = MishenCentr;
    s.FileMishen = FileMishen;
    return s;
}

void DialogOwnSettings::report() {
    host_.ApplySettings(With(host_.Settings()));
}

void DialogOwnSettings::RecolourTargetPicture() {
    TImage* image = &host_.TargetImage();
    if (!FileMishen.empty()) {
        TBitmap target = image->Picture();
        switch (targetpicture::DrawFile(target, FileMishen, image->width(), image->height())) {
        case targetpicture::FileResult::Drawn:
            image->SetPicture(target);
            break;
        case targetpicture::FileResult::NotAPicture:
            platform::messages().show(targetpicture::NotAPictureMessage(FileMishen),
                                      platform::MsgKind::Warning);
            // This call sets no picture; with the name now empty, the next call recolours the
            // template instead.
            FileMishen.clear();
            break;
        // Other results set no picture but keep the name, so it is still stored at exit.
        default:
            break;
        }
        return;
    }
    TBitmap target;
    targetpicture::Recolour(target, MishenTemplate, MishenObod, MishenCentr, image->width(),
                            image->height());
    image->SetPicture(target);
}
