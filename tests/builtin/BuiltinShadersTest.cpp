// The lookup of the built-in effects' embedded shaders.
#include <gtest/gtest.h>

#include <string>

#include "builtin/common/BuiltinShaders.h"
#include "media/PixelShader.h"

TEST(BuiltinShaders, AShaderTheBuildDidNotEmbedFailsWithTheLoadingPlace)
{
    Media::PixelShader shader;
    try {
        Effect::BuiltinShaders::load(shader, "NoSuchShader", "Effect::TestFilter::CommonResource::CommonResource");
        // FAIL leaves the test at once, so the last check, that a failed load leaves the shader
        // empty, runs only after an exception was caught. The exception's text must carry both the
        // caller's place and the shader's name.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Effect::TestFilter::CommonResource::CommonResource"), std::string::npos) << text;
        EXPECT_NE(text.find("NoSuchShader"), std::string::npos) << text;
    }
    EXPECT_FALSE(shader.shader);
}
