// The edits of an object's effect list that the object setting pane offers on its
// blocks: cut, copy and paste through the pane's own effect clipboard, resetting an
// effect to its definition's defaults, and saving or discarding those defaults. Each
// change of the object is one update section and one undo step; copying records none.
#pragma once

#include <memory>
#include <vector>

namespace Edit {
class Object;
class SectionHost;
class UpdateSection;
}

namespace Effect {
class EffectBase;
}

namespace Component {

class EffectEditing {
public:
    using EffectPointer = std::shared_ptr<Effect::EffectBase>;

    explicit EffectEditing(Edit::SectionHost& host);

    // A fresh instance of the effect's definition with its values, disabled and folded
    // flags (not its lock).
    static EffectPointer copyOf(const Effect::EffectBase& effect);

    void cutEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect);
    // from: the effect of a block; it and every effect shown below it go.
    void cutAfterEffect(const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects);
    void copyEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect);
    void copyAfterEffect(const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects);
    // Pastes the fitting filters of the clipboard; with an insertion effect they stand just
    // before it, in clipboard order.
    void pasteEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& insertion);
    // Resets the effect (and in an input's block the output shown with it) to the
    // definition's defaults; returns the output effect the object has afterwards.
    EffectPointer setDefaultSetting(
        const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect, const EffectPointer& output);
    // "Make the current settings the defaults" and "back to the standard defaults".
    static void saveDefaultSetting(Effect::EffectBase& effect, Effect::EffectBase* output);
    static void restoreStandardDefault(const Effect::EffectBase& effect);

    // Whether a filter of media kind m may go on an object whose first effect has kind k.
    static bool fitsMedia(int m, int k);

    // The flags every change of the effect list sets on its section.
    static void effectListFlags(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target);

    std::vector<EffectPointer> clipboard;

private:
    void removeEffects(const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects);
    static void resetToDefault(Effect::EffectBase& effect, const Effect::EffectBase* input, int sectionCount);

    Edit::SectionHost& host_;
};

} // namespace Component
