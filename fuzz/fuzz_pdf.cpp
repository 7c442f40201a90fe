// Arbitrary bytes as a PDF through poppler's text layer and the joining of its lines:
// extracted or refused with a reason, never a crash, a hang or text that is not the
// reader's UTF-8 lines.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "fuzz/BookTextCheck.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchFile("fuzz_pdf");
    if (!WriteWhole(path, data, size)) return 0;
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(path, books::BookFormat::Pdf, options);
    Check(text.problem.error != books::BookError::Unreadable &&
          text.problem.error != books::BookError::CannotWrite &&
          text.problem.error != books::BookError::Cancelled);
    if (!text.problem) {
        const int fd = text.fd;
        booktextcheck::CheckText(booktextcheck::ReadBack(fd));
    }
    unlink(path.c_str());
    return 0;
}
