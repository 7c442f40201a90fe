// What the settings dialog takes from outside: text typed into the text-amount boxes and a
// picture file chosen for the target (the first byte picks the extension). Besides memory
// errors it checks the promises: a taken value is positive, and whatever the file holds the
// target stays a 65 x 65 picture.
#include "display/TargetPicture.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScratchDir.h"
#include "settings_dialog/TextAmount.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = textamount::ValueOfText(text, "auto");
    Check(!value || *value > 0);

    if (size == 0) return 0;
    static const char* const extensions[] = {"bmp", "ico", "emf", "wmf"};
    const std::string& dir = ScratchDir::fresh("fuzz_settings_input");
    const std::string path = dir + "picture." + extensions[data[0] % 4];
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    TBitmap target(targetpicture::kSize, targetpicture::kSize);
    targetpicture::DrawFile(target, path, targetpicture::kSize, targetpicture::kSize);
    Check(target.Width() == targetpicture::kSize && target.Height() == targetpicture::kSize);
    return 0;
}
