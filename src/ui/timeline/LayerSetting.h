// The layer setting pane without its window: which layer it edits (it follows the cursor
// layer when asked) and the edits of its four values and the lock. A slider gesture is
// one undo step however many values it passes through.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace Edit {
class EditService;
struct Layer;
}

namespace Component {

class LayerSetting {
public:
    enum Row { x = 0, y = 1, volume = 2, pan = 3 };
    struct Range {
        const wchar_t* label;
        double defaultValue;
        double minimum;
        double maximum;
        double step;
    };
    static const std::array<Range, 4> ranges;

    explicit LayerSetting(Edit::EditService& edit);

    // Takes the cursor layer's record unless the held one is still in its slot (without
    // force). True when the target changed.
    bool refreshTarget(bool force);
    const std::shared_ptr<Edit::Layer>& target() const { return target_; }
    double value(Row row) const;
    std::wstring title() const;

    void beginChange();
    void changeValue(Row row, double value);
    void endChange();
    // Flips the lock of the cursor layer (whatever the target is), as one undo step;
    // nothing before a target is picked.
    void toggleLock();

private:
    bool targetValid() const;

    Edit::EditService& edit_;
    std::shared_ptr<Edit::Layer> target_;
};

} // namespace Component
