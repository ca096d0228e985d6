// The built-in movements and the lookup of movements by name. The effect catalogue
// registers the built-in instances and installs its own lookup (which also knows the
// script movements); until it does, lookups search the built-ins.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/movement/MovementBase.h"

namespace Effect {

class MovementList {
public:
    // One instance of each built-in movement, in registration order: 移動無し, 再生範囲,
    // 直線移動, 直線移動(時間制御), 補間移動, 補間移動(時間制御), ランダム移動, 瞬間移動, 移動量指定.
    static const std::vector<std::shared_ptr<MovementBase>>& builtins();
    // The movement of every new numeric item ("移動無し").
    static const MovementBase* noMove();
    // The play range of media inputs ("再生範囲").
    static const MovementBase* movieRange();
    // Adds "再生範囲", which no list shows by itself, to the movements offered for the
    // play position of a media input, so it can be chosen again after another one was.
    static void offerMovieRange(std::vector<const MovementBase*>& movements);
    // The constant-speed movement ("直線移動(時間制御)").
    static const MovementBase* linearSpeed();

    // The catalogue's lookup: the movement of that name, or null when there is none.
    using Finder = std::function<const MovementBase*(const std::wstring& name)>;
    static void setFinder(Finder finder);
    // The movement of that name; throws "not found movement." when there is none.
    static const MovementBase* find(const std::wstring& name);
};

} // namespace Effect
