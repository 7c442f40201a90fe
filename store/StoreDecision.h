#pragma once

class StorePlace;

// The store decision: where the settings of this run live. Runs inside a TRegOrIni
// construction while the place's mode is unset; reads what earlier runs left in the two INI
// files and in the registry, tests what can be written now, may ask MsgIniAskRegistry, and
// sets the mode, or shows MsgCannotSave and leaves it unset. Each step is guarded: a failure
// only marks that place as failed. MsgCannotSave is shown once per run: a later decision
// that ends the same way is silent.
void RunStoreDecision(StorePlace& place);
