// Arbitrary bytes as an FB2 document: recognised or not, extracted or refused, never a
// crash, and any text it gives is well-formed UTF-8 lines.
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"
#include "books/Fb2Text.h"
#include "fuzz/BookTextCheck.h"

#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    books::MemorySource probe(bytes, size);
    books::IsFb2Document(probe);

    const int fd = booktextcheck::MemoryFile();
    books::BookTextWriter out(fd);
    books::MemorySource source(bytes, size);
    const books::BookProblem problem = books::ExtractFb2(source, out);
    Check(!problem || problem.error == books::BookError::MalformedXml);
    Check(out.Finish());
    if (!problem) booktextcheck::CheckText(booktextcheck::ReadBack(fd));
    close(fd);
    return 0;
}
