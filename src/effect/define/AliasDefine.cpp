// Alias definitions: menu settings and the facts of the effect an alias file holds.
#include "effect/define/AliasDefine.h"

#include "effect/define/EffectDefine.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"

namespace Effect {

// The base class is initialised before the members, so the menu text is joined from the parameters
// while they still hold their texts; the moves come afterwards. Extension "a" and name "b" give
// "a.b".
AliasDefine::AliasDefine(std::wstring aliasName, std::wstring extension, uint8_t aliasKind, int order)
    : EffectMenuDefine("Effect", extension + L"." + aliasName, order, L"", true)
    , aliasName(std::move(aliasName))
    , extension(std::move(extension))
    , aliasKind(aliasKind)
{
}

std::wstring AliasDefine::getName() const { return aliasName; }
uint8_t AliasDefine::getType() { return aliasKind; }

uint8_t AliasDefine::getMediaType()
{
    // A media type of 0 means that the file has not been read successfully yet. The two getters
    // below test it as well, because 0 is a valid answer for their own cached values.
    if (cachedMediaType == 0)
        loadAlias();
    return cachedMediaType;
}

uint8_t AliasDefine::getEffectClass()
{
    if (cachedMediaType == 0)
        loadAlias();
    return cachedEffectClass;
}

bool AliasDefine::isFilterObjectCapable()
{
    if (cachedMediaType == 0)
        loadAlias();
    return cachedFilterObjectCapable != 0;
}

bool AliasDefine::isListExcluded() { return false; }

// Loading is left to the installed edit request, which gets the path and the place on the
// timeline. Without a request the call does nothing.
void AliasDefine::createObject(int layer, int frame, bool)
{
    const EditRequests requests = editRequests();
    if (requests.loadObjectAlias)
        requests.loadObjectAlias(getFilePath(), layer, frame);
}

void AliasDefine::applyToObject(
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<EffectBase>& position, bool replace)
{
    const EditRequests requests = editRequests();
    if (requests.loadEffectAlias)
        requests.loadEffectAlias(object, getFilePath(), position, replace);
}

bool AliasDefine::isDefineOf(const EffectBase&) const { return false; }

std::wstring AliasDefine::getFilePath() const
{
    std::wstring path = L"%Alias%/" + aliasName + L"." + extension;
    System::FileName::expandVariable(path);
    return path;
}

// Tries the sections Effect.0, Object.0 and 0.0 in that order, and the first one present decides:
// its effect.name leads to the definition whose facts are cached. If none is present the cached
// values stay as they are, and the next getter reads the file again.
void AliasDefine::loadAlias()
{
    try {
        System::IniFile file;
        file.loadFile(getFilePath());
        for (const char* name : { "Effect", "Object", "0" }) {
            if (file.sections().count(std::string(name) + ".0") == 0)
                continue;
            const System::IniFile::SectionRef section = file.getIndexedSection(name, 0);
            EffectDefine& define = EffectDefine::find(System::toWide(section.getValue("effect.name").text));
            cachedMediaType = define.getMediaType();
            cachedEffectClass = define.getEffectClass();
            cachedFilterObjectCapable = define.isFilterObjectCapable() ? 1 : 0;
            return;
        }
    } catch (const std::exception&) {
        // An unreadable alias stays out of media-filtered lists and is read again next time.
    }
}

} // namespace Effect
