// A scene holding the light and decoration filters, with values away from their
// defaults, a keyframed section, a set and an unset colour and a pattern file, written,
// read back and written again to the same bytes; and the texts a new filter writes.
#include <gtest/gtest.h>

#include "ProjectFileFixture.h"

#include <string>

#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/StringHelper.h"

namespace {

using BuiltinTest::itemOf;

class LightDecorationFileTest : public BuiltinTest::ProjectFileFixture { };

TEST_F(LightDecorationFileTest, ASceneWithEveryFilterIsWrittenBackByteForByte)
{
    auto text = root->createObject(L"テキスト", 0, 0, 99);
    text->insertSection(50, nullptr);
    const BuiltinTest::FilterSetting settings[] = {
        { L"グロー", L"強さ", "55.25" },
        { L"グロー", L"形状", "ライン" },
        { L"グロー", L"光色", "ffcc00" },
        { L"発光", L"拡散", "120" },
        { L"閃光", L"合成モード", "後方に合成" },
        { L"拡散光", L"強さ", "70.5" },
        { L"ライト", L"逆光", "1" },
        { L"ライト", L"色", "80a0ff" },
        { L"縁取り", L"サイズ", "12" },
        { L"縁取り", L"パターン画像", "/media/pattern.png" },
        { L"枠線", L"丸み", "8" },
        { L"ドロップシャドウ", L"影色", "202040" },
        { L"凸エッジ", L"角度", "-30.5" },
        { L"エッジ抽出", L"透明度エッジを抽出", "1" },
        { L"画像合成", L"合成モード", "輝度をアルファ値として乗算" },
        { L"画像合成", L"画像", "/media/logo.png" },
        { L"画像合成", L"ループ画像", "0" },
    };
    ASSERT_NO_FATAL_FAILURE(BuiltinTest::addFilters(*text,
        { L"グロー", L"発光", L"閃光", L"拡散光", L"ライト", L"縁取り", L"枠線", L"ドロップシャドウ", L"凸エッジ",
            L"画像合成", L"エッジ抽出" },
        settings));
    // A value that moves over the two sections.
    itemOf(*text->effects.back(), L"強さ").to<Effect::EffectItemNumber>().setValue(300, 1);
    ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());
    root->updateLayer();

    const std::string bytes = expectWrittenBack(project);
    for (const char* expected : { "形状=ライン", "光色=ffcc00", "合成モード=後方に合成",
             "パターン画像=/media/pattern.png", "影を別オブジェクトで描画=0", "透明度エッジを抽出=1",
             "合成モード=輝度をアルファ値として乗算", "画像=/media/logo.png", "ループ画像=0" })
        EXPECT_NE(bytes.find(expected), std::string::npos) << expected;
}

TEST_F(LightDecorationFileTest, NewFiltersWriteTheirDefaultChoices)
{
    auto figure = root->createObject(L"図形", 0, 0, 9);
    for (const wchar_t* name : { L"グロー", L"閃光", L"発光" })
        ASSERT_GE(Edit::EffectManager(*figure).setEffectByName(name), 0);
    const std::wstring file = path("defaults.vtp2");
    Edit::ProjectFile::saveProjectFile(project, file);
    const std::string bytes = bytesOf(file);
    for (const char* expected : { "形状=クロス(4本)\r\n", "光色=\r\n", "合成モード=前方に合成\r\n" })
        EXPECT_NE(bytes.find(expected), std::string::npos) << expected;
}

} // namespace
