/*
 * Feeds libxml2 from a ByteSource and initialises the library once per process.
 */
#include "books/XmlInput.h"

#include <libxml/parser.h>
#include <mutex>

namespace books::xmlinput {

int Read(void* source, char* buffer, int size) {
    if (size <= 0) return 0;
    const std::int64_t n =
        static_cast<ByteSource*>(source)->Read(buffer, static_cast<std::size_t>(size));
    // A negative count passes through and tells libxml2 the read failed.
    return static_cast<int>(n);
}

void Init() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace books::xmlinput
