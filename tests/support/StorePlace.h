#pragma once

#include <string>

// Where the settings of a test go. Construction forgets the decision of this process and
// binds the store as a decision would have; destruction forgets it again.
namespace testsupport {

class StorePlace {
public:
    // mode: "current" (the INI file of `dir`), "notsave" (nothing is loaded or saved), or
    // empty (the next store decides afresh, looking at `dir` as the current directory).
    // `dir` becomes the working directory when given.
    explicit StorePlace(const std::string& mode, const std::string& dir = "");
    ~StorePlace();
    StorePlace(const StorePlace&) = delete;
    StorePlace& operator=(const StorePlace&) = delete;
};

} // namespace testsupport
