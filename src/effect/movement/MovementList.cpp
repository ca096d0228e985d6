// The built-in movement instances and the name lookup.
#include "effect/movement/MovementList.h"

#include "effect/movement/InterpolationMove.h"
#include "effect/movement/InterpolationSpeed.h"
#include "effect/movement/LinearMove.h"
#include "effect/movement/LinearSpeed.h"
#include "effect/movement/MovieRange.h"
#include "effect/movement/NoMove.h"
#include "effect/movement/RandomMove.h"
#include "effect/movement/SpeedMove.h"
#include "effect/movement/TeleportationMove.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
// Hands out the shared built-in movements and turns names into instances. The list is built on
// first use and lives until program exit, so the raw pointers taken from it stay valid until then.
// Name lookups go through the installed finder if there is one, otherwise through the list.
System::InstalledHook<MovementList::Finder> finderHook;
}

const std::vector<std::shared_ptr<MovementBase>>& MovementList::builtins()
{
    // Order matters: noMove, movieRange and linearSpeed pick entries 0, 1 and 3 by index.
    static const std::vector<std::shared_ptr<MovementBase>> list {
        std::make_shared<NoMove>(),
        std::make_shared<MovieRange>(),
        std::make_shared<LinearMove>(),
        std::make_shared<LinearSpeed>(),
        std::make_shared<InterpolationMove>(),
        std::make_shared<InterpolationSpeed>(),
        std::make_shared<RandomMove>(),
        std::make_shared<TeleportationMove>(),
        std::make_shared<SpeedMove>(),
    };
    return list;
}

const MovementBase* MovementList::noMove() { return builtins()[0].get(); }
const MovementBase* MovementList::movieRange() { return builtins()[1].get(); }
void MovementList::offerMovieRange(std::vector<const MovementBase*>& movements) { movements.push_back(movieRange()); }

const MovementBase* MovementList::linearSpeed() { return builtins()[3].get(); }

void MovementList::setFinder(Finder finder) { finderHook.install(std::move(finder)); }

const MovementBase* MovementList::find(const std::wstring& name)
{
    // One copy serves both the test and the call, so a finder installed meanwhile cannot come
    // between them.
    const Finder finder = finderHook.current();
    const MovementBase* found = nullptr;
    if (finder) {
        // An installed finder replaces the built-in search; a null from it leads to the exception,
        // not to a second search.
        found = finder(name);
    } else {
        for (const auto& movement : builtins())
            if (name == movement->name)
                found = movement.get();
    }
    if (!found)
        throw System::Exception("Effect::EffectService::findMovement", "not found movement.");
    return found;
}

} // namespace Effect
