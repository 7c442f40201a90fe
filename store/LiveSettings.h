#pragma once

#include "store/SettingsTable.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class TRegOrIni;

// The settings of the running program: one value per row of store/SettingsTable, starting at
// the defaults. Whoever uses a setting reads it here and follows its changes through
// changed(key), sent only when a value really changes, after every value of the change is in
// place (a new font or new margins arrive whole). Loading and saving go by the table's rules.
class LiveSettings : public QObject {
    Q_OBJECT
public:
    explicit LiveSettings(QObject* parent = nullptr);

    const StoredSettings& Values() const { return values_; }
    template <typename T>
    const T& Get(T StoredSettings::*field) const {
        return values_.*field;
    }
    template <typename T>
    void Set(T StoredSettings::*field, const T& value) {
        StoredSettings next = values_;
        next.*field = value;
        SetValues(next);
    }
    // An on/off setting of a flag row, by "Section/Key" (SettingRow::Flag).
    bool Flag(const QString& key) const;
    void SetFlag(const QString& key, bool on);
    // Takes every value of values; changed(key) follows for each that differs.
    void SetValues(const StoredSettings& values);

    // The reading font, whole, built on base (settingstable::FontOf), and its change.
    TFont Font(const TFont& base = TFont()) const { return settingstable::FontOf(values_, base); }
    void SetFont(const TFont& font);
    // The margins, whole, and their change.
    TextMargins Margins() const { return settingstable::MarginsOf(values_); }
    void SetMargins(const TextMargins& margins);

    // Every row from the store, with its default and range.
    void Load(TRegOrIni& store);
    // The exit save of these values (settingstable::Save).
    void Save(TRegOrIni& store, const settingstable::SaveScope& scope) const;

    // Runs react whenever the setting of key changes; the connection ends with context.
    void Follow(const QString& key, QObject* context, const std::function<void()>& react);

signals:
    // The "Section/Key" of a setting whose value changed.
    void changed(const QString& key);

private:
    StoredSettings values_;
};

// Keeps a checkable action and an on/off setting of a flag row in step both ways: the action
// shows the setting (now and after every change) and triggering it sets the setting.
void BindCheckable(QAction* action, LiveSettings& settings, const QString& key);
