// A script file of the test fixtures registered as a custom object, run by the engine the
// key names, as the program registers one; and an instance of it sharing its resources.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "builtin/script/ScriptInput.h"
#include "effect/script/ScriptFileParser.h"
#include "script/ScriptService.h"

namespace ScriptTest {

inline std::shared_ptr<Effect::ScriptInput> registeredScript(
    Plugin::ScriptService& service, const std::wstring& file, const std::string& key)
{
    auto blocks = Effect::ScriptFileParser::loadScriptFile(L"" VETREL2_FIXTURES "/script/" + file, false, false);
    EXPECT_EQ(blocks.size(), 1u);
    if (blocks.empty())
        return nullptr;
    auto prototype = std::make_shared<Effect::ScriptInput>(blocks[0].name);
    prototype->createCommonResource();
    prototype->mergeDefine(std::move(blocks[0]), L"" VETREL2_FIXTURES "/script", nullptr, &key,
        [&](const std::string* k) { return service.effectEngine(k); });
    auto instance = std::static_pointer_cast<Effect::ScriptInput>(prototype->createInstance());
    instance->shareResource(*prototype);
    return instance;
}

} // namespace ScriptTest
