#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

// Readable, stable names for parameterised cases: a case's own `name` field, or the
// parameter itself when it is a string. Characters gtest does not allow become '_'.
namespace testsupport {

inline std::string caseName(std::string raw) {
    for (char& c : raw)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return raw.empty() ? "_" : raw;
}

struct ByName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        if constexpr (std::is_convertible_v<P, std::string>)
            return caseName(std::string(info.param));
        else
            return caseName(info.param.name);
    }
};

} // namespace testsupport
