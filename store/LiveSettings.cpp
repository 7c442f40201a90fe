/*
 * Holds the running program's settings in one struct and funnels setters and loading through
 * SetValues, which compares row by row, stores the new state and then signals the keys that
 * differ. Qt actions and other followers hang on that signal.
 */
#include "store/LiveSettings.h"

#include <QAction>
#include <vector>

LiveSettings::LiveSettings(QObject* parent)
    : QObject(parent), values_(settingstable::DefaultSettings()) {}

bool LiveSettings::Flag(const QString& key) const {
    const auto it = values_.Flags.find(key.toStdString());
    // A key with no entry reads as off; find avoids creating one in this const method.
    return it != values_.Flags.end() && it->second;
}

void LiveSettings::SetFlag(const QString& key, bool on) {
    StoredSettings next = values_;
    next.Flags[key.toStdString()] = on;
    SetValues(next);
}

void LiveSettings::SetValues(const StoredSettings& values) {
    if (values == values_) return;
    std::vector<QString> keys;
    // The comparison has to run before the assignment below, after which the old values are gone.
    for (const SettingRow& row : settingstable::Rows())
        if (settingstable::ValueOf(values, row) != settingstable::ValueOf(values_, row))
            keys.push_back(QString::fromStdString(settingstable::KeyOf(row)));
    values_ = values;
    for (const QString& key : keys)
        emit changed(key);
}

void LiveSettings::SetFont(const TFont& font) {
    StoredSettings next = values_;
    settingstable::SetFont(next, font);
    SetValues(next);
}

void LiveSettings::SetMargins(const TextMargins& margins) {
    StoredSettings next = values_;
    settingstable::SetMargins(next, margins);
    SetValues(next);
}

void LiveSettings::Load(TRegOrIni& store) {
    SetValues(settingstable::Load(store));
}

void LiveSettings::Save(TRegOrIni& store, const settingstable::SaveScope& scope) const {
    settingstable::Save(store, values_, scope);
}

void LiveSettings::Follow(const QString& key, QObject* context,
                          const std::function<void()>& react) {
    connect(this, &LiveSettings::changed, context, [key, react](const QString& changedKey) {
        if (changedKey == key) react();
    });
}

void BindCheckable(QAction* action, LiveSettings& settings, const QString& key) {
    action->setCheckable(true);
    action->setChecked(settings.Flag(key));
    settings.Follow(key, action,
                    [action, &settings, key] { action->setChecked(settings.Flag(key)); });
    // Connected after the first setChecked, so showing the initial state writes nothing back. The
    // loop ends by itself: SetFlag with the value already held makes SetValues return early
    // without a signal.
    QObject::connect(action, &QAction::toggled, &settings,
                     [&settings, key](bool on) { settings.SetFlag(key, on); });
}
