#pragma once

// The main window's designed widgets, for the window's own files and the tests that press
// its buttons and read its panels. Everything else gets the widgets it needs handed to it.
#include "app/TForm1.h"
#include "ui_TForm1.h"
