#include "app/TForm1.h"

void TForm1::N5Click() {}

void TForm1::CreateIndicator() {}
