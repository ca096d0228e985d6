// Component::VolulmeButtonControl: the playback volume button of the navigation bars: a
// vertical drag sets the volume (one percent per two pixels, upward louder) and its menu
// offers the tens from 0 to 100.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Render {
class MoviePlayerService;
}

namespace Component {

class VolulmeButtonControl {
public:
    struct Choice {
        int value;
        std::wstring text;
        bool checked;
    };

    // apply: hands the volume (0 … 100) to the sound output at once; may be empty.
    VolulmeButtonControl(Render::MoviePlayerService& player, std::function<void(int volume)> apply);

    int value() const;
    std::wstring valueText() const;
    void setValue(int start, int delta);
    void press();
    // Pointer offset from the press.
    void drag(int dx, int dy);
    std::vector<Choice> menu() const;
    void choose(int volume);

private:
    Render::MoviePlayerService& player_;
    std::function<void(int)> apply_;
    int start_ = 0;
};

} // namespace Component
