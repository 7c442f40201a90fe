#include "settings_dialog/DialogOwnSettings.h"

#include "platform/Messages.h"
#include "platform/TImage.h"
#include "settings_dialog/SpeedPage.h"
#include "settings_dialog/TargetPicture.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"

DialogOwnSettings::DialogOwnSettings(SettingsHost& host) : host_(host) {
    Accel.OnStep = [this] {
        SettingsSnapshot s = With(host_.Settings());
        const int faster = speedpage::AcceleratedSpid(s.Spid);
        if (faster == s.Spid) return;
        s.Spid = faster;
        host_.ApplySettings(s);
    };
    TRegOrIni store;
    using S = StoredSettings;
    // As the dialog's acceleration box, ticked from the store, would.
    if (settingstable::Read(store, &S::acceleration)) {
        Accel.SetAcceleration(true, host_.ReadingRuns());
        report();
    }
    Accel.accelerationInterval = settingstable::Read(store, &S::accelerationInterval);
    Accel.accelerationRest = Acceleration::RestFromStored(
        settingstable::Read(store, &S::accelerationRest), Accel.accelerationInterval);
    MishenObod = settingstable::Read(store, &S::MishenObod);
    MishenCentr = settingstable::Read(store, &S::MishenCentr);
    FileMishen = settingstable::Read(store, &S::FileMishen);
    // The designed target picture is the built-in one; the main window's copy serves when
    // the resources are missing.
    MishenTemplate = targetpicture::BuiltIn();
    if (MishenTemplate.Empty()) MishenTemplate = host_.TargetImage().Picture();
    RecolourTargetPicture();
    report();
}

DialogOwnSettings::~DialogOwnSettings() {
    TRegOrIni store;
    using S = StoredSettings;
    // Armed or paused, what is written is the seconds left.
    Accel.AccelerationRunning(true, true);
    settingstable::Write(store, &S::accelerationRest, double(Accel.SecondsLeft()));
    settingstable::Write(store, &S::MishenObod, int{MishenObod});
    settingstable::Write(store, &S::MishenCentr, int{MishenCentr});
    settingstable::Write(store, &S::FileMishen, FileMishen);
}

SettingsSnapshot DialogOwnSettings::With(SettingsSnapshot s) const {
    s.accelerationInterval = Accel.accelerationInterval;
    s.acceleration = Accel.acceleration;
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
            FileMishen.clear();
            break;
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
