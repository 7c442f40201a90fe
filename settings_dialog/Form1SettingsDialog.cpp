#include "app/TForm1.h"

void TForm1::R_AllClick() {}

void TForm1::R_SpeedClick() {}

void TForm1::R_TextClick() {}
