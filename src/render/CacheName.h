// The two naming rules of cache keys: a track prefix in front of a file name, and "*"
// with a scene id for a scene.
#pragma once

#include <cstdint>
#include <string>

namespace Cache {

// Track 0: the file name itself; tracks 1 to 50: ':' and the character 48 + track in
// front of it. Above 50 (or below 0) throws "invalid track index".
std::wstring makeMultiTrackFileName(const std::wstring& file, int track);

// "*" and the scene id in decimal.
std::wstring makeSceneName(int64_t id);

// Whether a key's name means a scene: it begins with '*'.
bool isSceneName(const std::wstring& name);

// The scene id of a scene name: the decimal number after the '*'; 0 (no scene) when
// there is none, it is 0, or it does not fit.
int64_t parseSceneName(const std::wstring& name);

} // namespace Cache
