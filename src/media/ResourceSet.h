// The process-wide drawing resources that belong to no window: the built-in vector
// paths, the figure and transition lists and the two fixed textures. Paths and lists
// are made at construction (the lists scan their folders); textures on first use.
#pragma once

#include <memory>
#include <vector>

#include "media/FigureList.h"
#include "media/PathData.h"
#include "media/ResourceTextures.h"
#include "media/TransitionList.h"

namespace Resource {

class ResourceSet {
public:
    ResourceSet();
    ResourceSet(const ResourceSet&) = delete;
    ResourceSet& operator=(const ResourceSet&) = delete;

    const FigureList& getFigureList() const { return figures; }
    const TransitionList& getTransitionList() const { return transitions; }
    // The random texture is the buffer scripts know as "random".
    std::shared_ptr<Media::ResourceBuffer> getRandomTexture() { return textures.getRandomTexture(); }
    std::shared_ptr<Media::ResourceBuffer> getNoiseTexture() { return textures.getNoiseTexture(); }

private:
    std::vector<PathData> paths;
    ResourceTextures textures;
    FigureList figures;
    TransitionList transitions;
    friend struct ResourceSetProbe; // tests check that the lists point at the set's own paths
};

} // namespace Resource
