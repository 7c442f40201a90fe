#pragma once

#include "books/ByteSource.h"

// Glue between a ByteSource and libxml2's read callbacks, and one place that keeps
// libxml2 from printing its diagnostics.
namespace books::xmlinput {

// An xmlInputReadCallback over a ByteSource passed as context.
int Read(void* source, char* buffer, int size);

// Makes sure libxml2 is initialised.
void Init();

} // namespace books::xmlinput
