#pragma once

// The toolkit keeps settings of its own (the file dialog's visited folders and sidebar, the
// colour dialog's custom colours) in $XDG_CONFIG_HOME/QtProject.conf. The program writes
// nothing outside its own settings store, so that file is pointed at a place that cannot
// exist: the toolkit reads nothing there and its writes fail quietly. Call before the first
// toolkit dialog; calling again does nothing.
namespace platform {

void KeepToolkitSettingsUnwritten();

} // namespace platform
