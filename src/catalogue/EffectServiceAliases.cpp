// Effect::EffectService: the alias defines, one per file of the alias folder.
#include "catalogue/EffectService.h"

#include <algorithm>
#include <filesystem>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

void EffectService::registerAlias(const std::wstring& extension, uint8_t kind, const std::wstring& folder)
{
    // An empty folder argument selects the %Alias% folder, expanded here on each call.
    const std::wstring root = folder.empty() ? System::FileName::expanded(L"%Alias%") : folder;
    // path::extension() returns its result with the leading dot, so L"object" has to become
    // ".object" to compare equal.
    const std::string wanted = "." + System::toNarrow(extension);
    std::error_code error;
    // With the error_code overload a folder that can't be opened adds no aliases instead of
    // throwing.
    std::filesystem::directory_iterator it(System::toNarrow(root), error);
    if (error)
        return;
    for (const auto& entry : it) {
        std::error_code kindError;
        if (!entry.is_regular_file(kindError))
            continue;
        // The whole extension must match: "x.objects" is no object alias.
        if (entry.path().extension().string() != wanted)
            continue;
        const std::wstring name = System::toWide(entry.path().stem().string());
        // Files skipped above use up no order number. deleteAliasDefines doesn't rewind the
        // counter, so a refresh hands out new, higher numbers.
        const int32_t order = registrationCounter_++;
        aliases_.push_back(std::make_unique<AliasDefine>(name, extension, kind, order));
        System::Log::info("Effect::EffectService::registerAlias", L"register alias [%ls]", name.c_str());
    }
}

// The list owns its defines, so a pointer to one dangles after this call.
void EffectService::deleteAliasDefines() { aliases_.clear(); }

void EffectService::setAliasLabel(const std::wstring& name, const std::wstring& label)
{
    auto found = std::find_if(
        aliases_.begin(), aliases_.end(), [&name](const auto& alias) { return alias->aliasName == name; });
    if (found != aliases_.end())
        (*found)->label = label;
}

void EffectService::refreshAliases(const std::wstring& savedName, const std::wstring& label, const std::wstring& folder)
{
    // registerAlias only appends, so without clearing first every alias would be listed twice. The
    // label comes last because setAliasLabel searches only the defines already registered.
    deleteAliasDefines();
    registerAlias(L"object", AliasDefine::kindObject, folder);
    registerAlias(L"effect", AliasDefine::kindEffect, folder);
    setAliasLabel(savedName, label);
}

} // namespace Effect
