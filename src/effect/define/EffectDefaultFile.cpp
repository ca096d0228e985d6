// Reading and writing the default-settings file of an effect.
#include "effect/define/EffectDefaultFile.h"

#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {
// Stores an effect's default settings as an ini file and reads them back. path() turns a checked
// effect name into the file's location, save() writes the effect as section 0 and its output as
// section 1, and load() reverses this. Loading fills the caller's prototype in place, while the
// output is a new effect handed back. No state is kept between calls.
constexpr const char* sectionName = "Effect";

std::string indexedSection(int index) { return std::string(sectionName) + "." + std::to_string(index); }
} // namespace

bool EffectDefaultFile::isSafeName(std::wstring_view name)
{
    if (name.empty())
        return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L'\0')
            return false;
    // Refuses ".." anywhere in the name, not just as a whole name: "a..b" fails too, while "a.b"
    // passes.
    return name.find(L"..") == std::wstring_view::npos;
}

std::wstring EffectDefaultFile::path(const wchar_t* effectName)
{
    std::wstring name = effectName ? effectName : L"";
    if (!isSafeName(name))
        throw System::Exception("Effect::EffectDefaultFile::path", "invalid effect name.", L"%ls", name.c_str());
    std::wstring result = L"%Default%/" + name + L".effect";
    System::FileName::expandVariable(result);
    return result;
}

void EffectDefaultFile::save(const std::wstring& path, const EffectBase& effect, const EffectBase* output)
{
    System::IniFile::Save writer(path);
    writer.writeSection(indexedSection(0));
    effect.saveIniSectionParameter(writer);
    if (output && effect.type == EffectBase::typeInput && output->type == EffectBase::typeOutput) {
        writer.writeSection(indexedSection(1));
        output->saveIniSectionParameter(writer);
    }
    writer.close();
}

std::shared_ptr<EffectBase> EffectDefaultFile::load(
    const std::wstring& path, EffectBase& prototype, const EffectMaker& makeEffect)
{
    if (!System::File::exists(path))
        return {};
    System::IniFile store;
    store.loadFile(path);
    // The prototype takes its values before the output is looked at, so a missing or unusable
    // output section still leaves the effect's own defaults loaded.
    prototype.loadIniSectionParameter(store.getIndexedSection(sectionName, 0));
    if (prototype.type != EffectBase::typeInput)
        return {};
    System::IniFile::SectionRef section = store.getIndexedSection(sectionName, 1);
    if (section.empty())
        return {};
    std::wstring outputName = System::toWide(section.getValue("effect.name").text);
    std::shared_ptr<EffectBase> output = makeEffect ? makeEffect(outputName) : nullptr;
    // The name comes from the file, so the effect made may be of another type; its section is read
    // only into a real output.
    if (!output || output->type != EffectBase::typeOutput)
        return {};
    output->loadIniSectionParameter(section);
    return output;
}

} // namespace Effect
