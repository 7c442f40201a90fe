#pragma once

#include <string>

class StorePlace;

// Moving the stored settings between the registry and an INI file when the user changes
// where they live, and clearing them. These work on the storage directly and on everything
// in it (all sections, all keys); they never show a message and never throw.

// Registry -> the INI file of the first writable INI place (the mode becomes current or
// applica before anything is copied); the registry key is removed when everything was
// copied. False when no INI place can be written or the registry key does not exist.
bool MoveSettingsToIni(StorePlace& place);

// The INI file of the current mode -> the registry (the mode becomes registr whenever the
// registry can be written); both INI files are removed when everything was copied. False
// when the registry cannot be written or the mode is not an INI mode.
bool MoveSettingsToRegistry(StorePlace& place);

// Removes what is stored in the current place; the mode stays. False in mode notsave.
bool ClearStoredSettings(const StorePlace& place);

// How an INI text moves to the registry: 1 integer, 2 float (the comma is the only decimal
// separator recognised), 3 string.
int ClassifyIniValue(const std::string& text);
