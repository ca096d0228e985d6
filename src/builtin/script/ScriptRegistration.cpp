// Script files into effect and movement defines.
#include "builtin/script/ScriptRegistration.h"

#include "builtin/script/CameraScript.h"
#include "builtin/script/SceneChangeScript.h"
#include "builtin/script/ScriptFilter.h"
#include "builtin/script/ScriptInput.h"
#include "catalogue/EffectService.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include <cwctype>

namespace Effect {

namespace {

// Walks the script files and turns each block found in them into a registered effect or movement.
// registerScripts handles the installation's files first, then the script folder's root and its
// direct subfolders, and the file extension decides the class and whether the old format applies.
// In a refresh the same walk runs, but blocks only replace the text of scripts already registered.
// Labels are touched only where mayLabel allows it, and a label from the script wins over the
// folder name.
std::wstring directoryOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring extensionOf(const std::wstring& path)
{
    // The extension comes back without its dot and in lower case, so "Blur.ANM2" gives "anm2" and
    // the comparisons elsewhere need only lower-case forms.
    const size_t dot = path.find_last_of(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

// A new prototype of the script class that a file extension stands for (old or current form).
std::shared_ptr<ScriptEffect> registerOfKind(
    EffectService& service, const std::wstring& extension, const std::wstring& name)
{
    // Three letters are enough to cover both forms: "anm2" and "anm" both become "anm". An
    // extension that matches none of the tests below ends up as a ScriptInput.
    const std::wstring kind = extension.substr(0, 3);
    if (kind == L"anm")
        return service.registerEffect<ScriptFilter>(name);
    if (kind == L"cam")
        return service.registerEffect<CameraScript>(name);
    if (kind == L"scn")
        return service.registerEffect<SceneChangeScript>(name);
    return service.registerEffect<ScriptInput>(name);
}

// Whether registration may set a new define's label: not once the user's settings hold
// its section, since the label there is the user's (or one an earlier run saved).
bool mayLabel(const Menu::MenuDefineBase& define, const ScriptRegistration::Options& options)
{
    // Without a hasSavedSection callback every define may be labelled.
    return !options.hasSavedSection || !options.hasSavedSection(define.sectionName);
}

} // namespace

void ScriptRegistration::registerScripts(EffectService& service, const Options& options)
{
    for (const wchar_t* file : { L"/script.obj2", L"/script.anm2", L"/script.cam2", L"/script.scn2" })
        registerScriptEffect(service, options, options.installFolder + file, L"", true, false);
    registerScriptMovement(service, options, options.installFolder + L"/script.tra2", L"", true, false);
    registerScriptFolder(service, options, L"");
    const std::wstring root = System::FileName::expanded(options.scriptFolder);
    // Only the last path component is passed on, because registerScriptFolder puts the script root
    // in front again and uses the bare name as the label.
    for (const auto& sub : System::File::findDirectories(root + L"/*"))
        registerScriptFolder(service, options, sub.path.substr(sub.path.find_last_of(L'/') + 1));
}

void ScriptRegistration::registerScriptFolder(
    EffectService& service, const Options& options, const std::wstring& folder)
{
    std::wstring path = System::FileName::expanded(options.scriptFolder);
    if (!folder.empty())
        path += L"/" + folder;
    for (const wchar_t* pattern :
        { L"obj2", L"anm2", L"cam2", L"scn2", L"tra2", L"obj", L"anm", L"cam", L"scn", L"tra" }) {
        for (const auto& file : System::File::findFiles(path + L"/*." + pattern, path)) {
            const std::wstring name = file.path.substr(file.path.find_last_of(L'/') + 1);
            // The check sees a path relative to the script root, such as "folder/name.anm2", or
            // just the file name in the root itself. With no callback set, no file is skipped
            // here.
            if (options.trusted && !options.trusted(folder.empty() ? name : folder + L"/" + name))
                continue;
            const std::wstring extension = extensionOf(name);
            // The length tells the formats apart: "anm" has three letters and is old, "anm2" has
            // four and is current.
            const bool old = extension.size() == 3;
            if (extension.rfind(L"tra", 0) == 0)
                registerScriptMovement(service, options, file.path, folder, false, old);
            else
                registerScriptEffect(service, options, file.path, folder, false, old);
        }
    }
}

void ScriptRegistration::registerScriptEffect(EffectService& service, const Options& options, const std::wstring& path,
    const std::wstring& folder, bool builtIn, bool oldFormat)
{
    const std::string lua = "lua";
    // Old-format scripts are tied to the "lua" engine key; for the current format a null key is
    // passed and no engine is forced from here.
    const std::string* engineKey = oldFormat ? &lua : nullptr;
    for (auto& block : ScriptFileParser::loadScriptFile(path, oldFormat, builtIn)) {
        if (options.refresh) {
            try {
                // The cast gives null when the name belongs to an effect that is not a script, and
                // that effect is then left alone.
                if (auto* existing = dynamic_cast<ScriptEffect*>(service.findEffect(block.name)->prototype.get()))
                    existing->setScriptText(std::move(block.text));
            } catch (const std::exception&) {
                // A script added since start-up waits for the next start.
            }
            continue;
        }
        // The name is copied because the block is moved into mergeDefine below.
        const std::wstring name = block.name;
        auto prototype = registerOfKind(service, extensionOf(path), name);
        if (!prototype)
            continue;
        EffectDefine* define = service.findEffect(name);
        if (!define)
            throw System::Exception("Effect::EffectService::registerScriptEffect", "not found script effect.");
        // Decided once, before any label is written, so the folder label and the script's own
        // label follow the same answer.
        const bool labelled = mayLabel(*define, options);
        if (labelled && !folder.empty())
            define->label = folder;
        // mergeDefine works on a copy that starts as the current label, folder name included. The
        // define is written again only if the copy comes back different.
        std::wstring label = define->label.get();
        prototype->mergeDefine(
            std::move(block), directoryOf(path), labelled ? &label : nullptr, engineKey, options.effectEngines);
        if (labelled && label != define->label.get())
            define->label = label;
    }
}

void ScriptRegistration::registerScriptMovement(EffectService& service, const Options& options,
    const std::wstring& path, const std::wstring& folder, bool builtIn, bool oldFormat)
{
    const std::string lua = "lua";
    const std::string* engineKey = oldFormat ? &lua : nullptr;
    for (auto& block : ScriptFileParser::loadScriptFile(path, oldFormat, builtIn)) {
        if (options.refresh) {
            try {
                auto movement = std::dynamic_pointer_cast<ScriptMovement>(service.findMovement(block.name)->movement);
                if (movement)
                    movement->setScriptText(std::move(block.text));
            } catch (const std::exception&) {
                // A script added since start-up waits for the next start.
            }
            continue;
        }
        auto movement = service.registerMovement<ScriptMovement>(block.name, std::move(block.text), directoryOf(path));
        if (!movement)
            continue;
        std::wstring label;
        // This runs even when the label may not be set, since it also receives the engine key and
        // finder; only the label result is dropped then.
        movement->makeScriptParams(&label, engineKey, options.movementEngines);
        MovementDefine* define = service.findMovement(movement->scriptName());
        if (!mayLabel(*define, options))
            continue;
        if (!folder.empty())
            define->label = folder;
        // Assigned after the folder name so that a label given by the script replaces it.
        if (!label.empty())
            define->label = label;
    }
}

} // namespace Effect
