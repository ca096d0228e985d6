/*
 * Turns drags and menu picks into a volume; both end in choose, which stores it in the player
 * before handing it to the apply callback.
 */
#include "ui/preview/VolulmeButtonControl.h"

#include <algorithm>

#include "render/MoviePlayerService.h"

namespace Component {

VolulmeButtonControl::VolulmeButtonControl(Render::MoviePlayerService& player, std::function<void(int volume)> apply)
    : player_(player)
    , apply_(std::move(apply))
{
}

int VolulmeButtonControl::value() const { return player_.volume; }

std::wstring VolulmeButtonControl::valueText() const { return std::to_wstring(value()) + L"%"; }

void VolulmeButtonControl::setValue(int start, int delta) { choose(std::clamp(start + delta, 0, 100)); }

void VolulmeButtonControl::press() { start_ = value(); }

// Counts from the volume saved by press, since dy is the whole offset: from 50, dy = -30 gives 65.
void VolulmeButtonControl::drag(int, int dy) { setValue(start_, -(dy / 2)); }

std::vector<VolulmeButtonControl::Choice> VolulmeButtonControl::menu() const
{
    std::vector<Choice> choices;
    for (int v = 0; v <= 100; v += 10)
        choices.push_back({ v, std::to_wstring(v) + L"%", v == value() });
    return choices;
}

// Stores the volume as given; the limit to 0 … 100 is in setValue.
void VolulmeButtonControl::choose(int volume)
{
    player_.volume = volume;
    if (apply_)
        apply_(volume);
}

} // namespace Component
