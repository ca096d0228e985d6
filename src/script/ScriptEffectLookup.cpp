// The installed effect lookup of scripts.
#include "script/ScriptEffectLookup.h"

namespace Plugin {

namespace {
ScriptEffectLookup::Create& installed()
{
    static ScriptEffectLookup::Create create;
    return create;
}
} // namespace

void ScriptEffectLookup::install(Create create) { installed() = std::move(create); }

std::shared_ptr<Effect::EffectBase> ScriptEffectLookup::create(const std::wstring& name)
{
    return installed() ? installed()(name) : nullptr;
}

} // namespace Plugin
