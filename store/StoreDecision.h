#pragma once

// The store decision: where the settings of this run live. Runs inside a TRegOrIni
// construction while StoreMode is unset; reads what earlier runs left in the two INI files
// and in the registry, tests what can be written now, may ask MsgIniAskRegistry, and sets
// StoreMode, or shows MsgCannotSave and leaves it unset. Each step is guarded: a failure
// only marks that place as failed. MsgCannotSave is shown once per run: a later decision
// that ends the same way is silent.
void RunStoreDecision();
// Test hook: the next MsgCannotSave is shown again.
void ResetCannotSaveTold();
