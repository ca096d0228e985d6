// The still-picture objects the render and preview fixtures put on a scene: a PNG of one
// colour written to a test folder, and an object that shows a file through the
// standard output.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <string>

#include "builtin/input/ImageFileInput.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace RenderTest {

// A width × height PNG of one colour named name.png in folder; its path.
inline std::wstring writeSolidImage(
    const TestSupport::TempFolder& folder, const std::string& name, int width, int height, const QColor& colour)
{
    const std::string path = folder.file(name + ".png");
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    if (!picture.save(QString::fromStdString(path), "png"))
        ADD_FAILURE() << "cannot write " << path;
    return System::toWide(path);
}

// An object on layer from start to end that reads the picture file and draws it.
inline std::shared_ptr<Edit::Object> addImageObject(
    Edit::Scene& scene, int layer, int start, int end, const std::wstring& file)
{
    auto object = scene.addObject(layer, start, end);
    auto input = std::make_shared<Effect::ImageFileInput>();
    input->assignFile(file);
    object->effects.push_back(input);
    object->effects.push_back(std::make_shared<Effect::VideoOutput>());
    for (auto& effect : object->effects)
        Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
    return object;
}

} // namespace RenderTest
