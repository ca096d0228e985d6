// Edit::ProjectSceneLookup: a project's scenes as the items that name a scene (the mask
// source) look them up, by name and by number.
#pragma once

#include "effect/context/SceneLookup.h"

namespace Edit {

class Project;

class ProjectSceneLookup {
public:
    // The functions keep a reference to the project, which must outlive them. Of scenes
    // that share a name, the one with the smallest number answers.
    static Effect::SceneLookup::Functions of(const Project& project);
};

} // namespace Edit
