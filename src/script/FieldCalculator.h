// Plugin::FieldCalculator: what a number field (slider or number box) makes of typed text:
// arithmetic through the script service's calculator, else the text read as a number.
// Only finite numbers come out; anything else is an error the field shows or ignores.
#pragma once

#include <string>

namespace Plugin {

class ScriptService;

class FieldCalculator {
public:
    struct Result {
        bool ok = false;
        double value = 0;
        std::string error; // why there is no value
    };

    // expressions: the setting that lets typed arithmetic be evaluated. Without a service
    // (no engine could be registered) the text is only read as a number.
    static Result evaluate(const ScriptService* service, const std::wstring& text, bool expressions = true);
};

} // namespace Plugin
