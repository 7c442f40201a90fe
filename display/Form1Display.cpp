#include "app/TForm1.h"

void TForm1::InitTextArea() {
    Geo.AreaLeft = 16;
    Geo.AreaTop = 8;
    RecalcGeometry(WordsT, LinesT, SimvolT);
}

void TForm1::RecalcGeometry(int, int, int) {
    Geo.AreaRight = Geo.AreaWidth + Geo.AreaLeft;
    Geo.AreaBottom = Geo.AreaHeight + Geo.AreaTop;
}

void TForm1::ShowScrollRows() {}
