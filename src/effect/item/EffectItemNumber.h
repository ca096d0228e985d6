// The numeric parameter that can change over the time of an object: one value per
// point (or a fixed number), stored as integers in units of its step, evaluated
// through its movement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemNumberGroup;
class MovementBase;
struct ObjectFrames;
struct RenderContext;
struct SectionPosition;

class EffectItemNumber : public EffectItem {
public:
    static constexpr int32_t flagAcceleration = 1;
    static constexpr int32_t flagDeceleration = 2;
    static constexpr int32_t flagIgnoreMiddlePoints = 4;
    // Anchor target that stands for every point of the object.
    static constexpr int allPoints = 100000000;

    // Per-item values given to insertPointValue / setPointValue: (value, point index or -1).
    struct AddressHash {
        size_t operator()(const EffectItemNumber* item) const noexcept;
    };
    using PointOverrides = std::unordered_map<const EffectItemNumber*, std::pair<double, int>, AddressHash>;

    // The list of movements the setting pane offers for this item, extended in place.
    using MovementListExtension = std::function<void(std::vector<const MovementBase*>& movements)>;
    // The edit model's rewrite of old track texts (old mode number to movement and flags).
    using OldTrackConverter = std::function<std::string(std::string_view text)>;

    EffectItemNumber(EffectItemList& items, std::wstring name, double defaultValue, double minimum, double maximum,
        double step, uint8_t typeCode = typeNumber);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;
    void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber) override;

    // Point values in effect units.
    void setValue(double x, int index);
    bool addValue(double delta, int index);
    bool addValueAll(double delta);
    // Anchor edits: target is a point index of the object (0 start, 1..m middle, m + 1 end)
    // or allPoints.
    void setValueAtTarget(int target, const ObjectFrames& object, double x);
    bool addValueAtTarget(int target, const ObjectFrames& object, double delta);

    // The value at the section's frame, or at another frame of the same object.
    double getValue(const RenderContext& section) const;
    double getValueAtFrame(const RenderContext& section, double frame) const;
    // The position of a frame in point units.
    double getPointPosition(const RenderContext& section, double frame) const;
    // Whether the section's frame lies on a point that has its own value.
    bool isAtValuePoint(const RenderContext& section) const;
    // The time-control remapping of a progress value.
    double timeRemap(double x) const;

    void setFixedMovement(const MovementBase* fixed);
    int resizeValues(int count);
    void applyMovementDefaults(const ObjectFrames& object);
    // Makes the parameter list match the movement's default list in length.
    const std::vector<double>& syncMovementParams();
    // The parameter list the movement reads, without changing the item: the movement's
    // defaults while the lengths differ (renders read items concurrently).
    const std::vector<double>& currentMovementParams() const;
    // The member k places after this item in its active group, or this item.
    const EffectItemNumber& getGroupPartner(int k) const;
    void insertPointValue(int index, const PointOverrides* overrides);
    void setPointValue(int index, const PointOverrides* overrides);

    // Clamped read of point k in effect units; throws when the item holds no values.
    double valueAt(int k) const;
    int clampValueIndex(int k) const;
    // The text of one stored value, with as many decimals as the step has.
    std::string formatValue(int index) const;

    // Round half away from zero to 32 bits (non-finite or out of range: 0).
    static int32_t roundValue(double x);
    static void setOldTrackConverter(OldTrackConverter converter);

    std::vector<int32_t> values;
    int32_t defaultValue;
    int32_t minValue;
    int32_t maxValue;
    int32_t scale;
    const MovementBase* movement = nullptr;
    std::vector<double> timeCurve;
    std::vector<double> movementParams;
    int32_t flags = 0;
    EffectItemNumberGroup* group = nullptr;
    MovementListExtension extraMovements;
    uint8_t visible = 1;
    const wchar_t* zeroText = nullptr;

protected:
    EffectItemNumber(const EffectItemNumber& other) = default;
    // None while not visible.
    std::optional<ItemControlKind> controlKind() const override;

private:
    // round(scale·x), limited to the item's range before rounding so that huge inputs
    // land on the nearest limit.
    int32_t toStored(double x) const;
    int32_t clampStored(int64_t v) const;
    void applyAtTarget(int target, const ObjectFrames& object, const std::function<void(int index)>& apply) const;
};

} // namespace Effect
