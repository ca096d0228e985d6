// Pictures of the five-layer scene.
#include "FiveLayerScene.h"

#include <QColor>
#include <QImage>

namespace Bench {

std::filesystem::path writeLayerImage(const std::filesystem::path& folder, const SceneLayer& layer)
{
    const auto path = folder / (std::string(layer.name) + ".png");
    if (!std::filesystem::exists(path)) {
        QImage picture(layer.width, layer.height, QImage::Format_ARGB32);
        picture.fill(QColor(layer.red, layer.green, layer.blue));
        picture.save(QString::fromStdString(path.string()), "png");
    }
    return path;
}

} // namespace Bench
