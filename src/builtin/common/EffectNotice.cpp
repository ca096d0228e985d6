// Effect::EffectNotice.
#include "builtin/common/EffectNotice.h"

#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Effect {
namespace {
System::InstalledHook<EffectNotice::Show> errorPoster;
System::InstalledHook<EffectNotice::Show> toolTipShower;
} // namespace

void EffectNotice::setErrorPoster(Show poster) { errorPoster.install(std::move(poster)); }

void EffectNotice::setToolTipShower(Show shower) { toolTipShower.install(std::move(shower)); }

void EffectNotice::postError(const std::wstring& text)
{
    if (auto poster = errorPoster.current())
        poster(text);
    else
        System::Log::warn("Effect::EffectNotice::postError", L"%ls", text.c_str());
}

void EffectNotice::postFailure(const wchar_t* message, const char* place, const std::wstring& note)
{
    const wchar_t* shown = message;
    if (Translate::TranslateService::isActive())
        if (const auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            shown = translate->find(Translate::TranslateService::Message, message);
    // Built for its log line and its text: the message, why, and where.
    const System::Exception failure(place, System::toNarrow(std::wstring_view(shown)).c_str(), L"%ls", note.c_str());
    postError(System::toWide(std::string_view(failure.what())));
}

void EffectNotice::postUnopenedFile(const char* place, const std::wstring& path, const std::string& reason)
{
    // The reason is read in the box's language too: one of the program's own texts is in the
    // message table; a reader's own words are shown as they are.
    const std::wstring why
        = Translate::TranslateService::shown(Translate::TranslateService::Message, System::toWide(reason));
    postFailure(L"このファイルには対応していません", place, reason.empty() ? path : path + L"\n" + why);
}

void EffectNotice::showToolTip(const std::wstring& text)
{
    if (auto shower = toolTipShower.current())
        shower(text);
}

} // namespace Effect
