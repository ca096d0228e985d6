// The drawing classes of the built-in effects.
#include "effect/builtin/BuiltinEffects.h"

#include "effect/builtin/AudioOutput.h"
#include "effect/builtin/BasicAlpha.h"
#include "effect/builtin/BasicAngle.h"
#include "effect/builtin/BasicExpand.h"
#include "effect/builtin/BasicMove.h"
#include "effect/builtin/BasicScale.h"
#include "effect/builtin/ImageFileInput.h"
#include "effect/builtin/SimpleOutput.h"
#include "effect/framework/BasicOutput.h"

namespace Effect {

namespace {
// Pairs each built-in effect's name with a function that creates its drawing class. Building the
// table creates no effect: maker returns a lambda, and each call of that lambda makes a separate
// instance.
template <class T> EffectService::Maker maker()
{
    return [] { return std::make_shared<T>(); };
}
} // namespace

EffectService::BuiltinClasses BuiltinEffects::classes()
{
    // A class listed here needs a default constructor, because its maker passes no arguments to
    // make_shared.
    return {
        { L"画像ファイル", maker<ImageFileInput>() },
        { L"標準描画", maker<VideoOutput>() },
        { L"音声再生", maker<AudioOutput>() },
        { L"基本出力", maker<SimpleOutput>() },
        { L"座標", maker<BasicMove>() },
        { L"拡大率", maker<BasicScale>() },
        { L"透明度", maker<BasicAlpha>() },
        { L"回転", maker<BasicAngle>() },
        { L"領域拡張", maker<BasicExpand>() },
    };
}

} // namespace Effect
