#include "app/TForm1.h"

void TForm1::CreateMetranomFrames() {}

void TForm1::DrawMetranomFrames(int) {}
