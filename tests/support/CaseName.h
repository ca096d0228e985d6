// Names the instances of a parameterised test after their cases' names: what is not a
// letter or a digit becomes '_', as test names allow no more.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace TestSupport {

struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

} // namespace TestSupport
