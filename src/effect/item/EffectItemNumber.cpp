// Numeric item: values, text form, movement settings and evaluation.
#include "effect/item/EffectItemNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"
#include "foundation/Math.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {

// Stores a number for each point of a movement, converts these numbers to and from text and
// evaluates them at a frame. They are kept as integers in units of 1/scale: a step of 0.01 makes
// scale 100 and stores 12.5 as 1250. movement and flags decide how many values there are, so code
// that changes them has to bring values back in line, mostly through resizeValues. For evaluation
// the item finds the position within the object's sections and leaves the calculation to the
// movement.
System::InstalledHook<EffectItemNumber::OldTrackConverter> converterHook;

std::vector<std::string_view> split(std::string_view text, char separator)
{
    // The result has at least one part: an empty text gives one empty part, and a trailing
    // separator adds an empty last one. fromString relies on this when it reads parts[0].
    std::vector<std::string_view> parts;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(begin));
            return parts;
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// Leading blanks and a '+' sign are accepted as the C library's conversions do;
// anything after the number is ignored. Always the C locale.
std::string_view numberStart(std::string_view text)
{
    size_t i = 0;
    // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
    // separately or it would pass as a blank.
    while (i < text.size() && std::strchr(" \t\n\r\f\v", text[i]) && text[i] != '\0')
        ++i;
    text.remove_prefix(i);
    // from_chars accepts a minus sign but no plus, so the plus is removed. In "+-5" it stays, and
    // the text is refused.
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    return text;
}

double parseDouble(std::string_view text)
{
    const std::string_view number = numberStart(text);
    double value = 0.0;
    // This also accepts "inf" and "nan"; for point values toStored turns them into numbers within
    // the range.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::invalid_argument)
        throw std::invalid_argument("stod");
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stod");
    return value;
}

int parseInt(std::string_view text)
{
    const std::string_view number = numberStart(text);
    int value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value, 10);
    if (result.ec == std::errc::invalid_argument)
        throw std::invalid_argument("stoi");
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stoi");
    return value;
}

// "%f" without trailing zeros and without a trailing '.'.
void appendShortFixed(std::string& out, double value)
{
    // The largest double has 309 digits before the point, so with a sign, the point and six
    // decimals it still fits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // Turns 1.500000 into 1.5 and 2.000000 into 2. Without the test for a point, zeros that belong
    // to a whole number could be cut off.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    out += text;
}

void appendList(std::string& out, const std::vector<double>& list)
{
    out += '|';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        appendShortFixed(out, list[i]);
    }
}

// The number of decimals a scale stands for: the integer part of log10(scale).
int decimalsOf(int32_t scale)
{
    int digits = 0;
    // Scale 100 gives 2 decimals and scale 1 gives none. p has 64 bits because it grows past the
    // largest int32_t before the loop ends.
    for (int64_t p = 10; p <= scale; p *= 10)
        ++digits;
    return digits;
}

} // namespace

size_t EffectItemNumber::AddressHash::operator()(const EffectItemNumber* item) const noexcept
{
    // FNV-1a over the bytes of the pointer, not over the item: two items with equal content are
    // still separate keys.
    uint64_t h = 0xCBF29CE484222325ull;
    unsigned char bytes[sizeof item];
    std::memcpy(bytes, &item, sizeof item);
    for (unsigned char byte : bytes) {
        h ^= byte;
        h *= 0x100000001B3ull;
    }
    return static_cast<size_t>(h);
}

EffectItemNumber::EffectItemNumber(EffectItemList& items, std::wstring name, double defaultValue, double minimum,
    double maximum, double step, uint8_t typeCode)
    : EffectItem(items, typeCode, std::move(name))
    , defaultValue(roundValue(defaultValue / step))
    , minValue(roundValue(minimum / step))
    , maxValue(roundValue(maximum / step))
    , scale(roundValue(1.0 / step))
{
    // Fills values with defaultValue, so it has to run after that has been converted to stored
    // units.
    setFixedMovement(MovementList::noMove());
}

int32_t EffectItemNumber::roundValue(double x)
{
    // NaN, infinities and results that do not fit become 0, because casting them to int32_t would
    // be undefined. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(x))
        return 0;
    const double rounded = std::round(x);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(rounded);
}

int32_t EffectItemNumber::clampStored(int64_t v) const
{
    // std::clamp requires its lower limit not to exceed the upper one. If maxValue lies below
    // minValue, each input therefore becomes minValue.
    return static_cast<int32_t>(std::clamp<int64_t>(v, minValue, std::max(minValue, maxValue)));
}

int32_t EffectItemNumber::toStored(double x) const
{
    const double scaled = scale * x;
    if (std::isnan(scaled))
        return clampStored(0);
    // Limited as a double before rounding, because roundValue turns anything beyond int32_t into
    // 0: a huge input would otherwise end up as 0 instead of the maximum.
    return clampStored(roundValue(
        std::clamp(scaled, static_cast<double>(minValue), static_cast<double>(std::max(minValue, maxValue)))));
}

void EffectItemNumber::copyValue(const EffectItem& other)
{
    // group and visible are not taken over, so the item keeps its own partners and its own
    // visibility.
    const auto& source = other.to<EffectItemNumber>();
    values = source.values;
    defaultValue = source.defaultValue;
    minValue = source.minValue;
    maxValue = source.maxValue;
    scale = source.scale;
    movement = source.movement;
    timeCurve = source.timeCurve;
    movementParams = source.movementParams;
    flags = source.flags;
}

bool EffectItemNumber::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemNumber>();
    return values == source.values && timeCurve == source.timeCurve && movementParams == source.movementParams
        && defaultValue == source.defaultValue && minValue == source.minValue && maxValue == source.maxValue
        && scale == source.scale && movement == source.movement && flags == source.flags;
}

std::unique_ptr<EffectItem> EffectItemNumber::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemNumber(*this));
}

std::string EffectItemNumber::formatValue(int index) const
{
    // Widened to 64 bits so that negating the smallest int32_t cannot overflow.
    const int64_t v = values[clampValueIndex(index)];
    const int decimals = decimalsOf(scale);
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (decimals > 0) {
        // Zeros are added until a digit stands before the point: with scale 100 a stored 5 becomes
        // "005" and then "0.05", and -1250 becomes "-12.50". Working on the digits avoids
        // floating-point rounding.
        if (digits.size() < static_cast<size_t>(decimals) + 1)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    if (v < 0)
        digits.insert(0, 1, '-');
    return digits;
}

std::string EffectItemNumber::toString() const
{
    // Without movement only the first value is written; fromString recognises this form by its
    // missing comma.
    if (movement == MovementList::noMove())
        return formatValue(0);
    std::string text;
    // The text is the values, the movement's name and the flags, separated by commas, as in
    // "0.00,50.00,name,0". Parameters and then the curve follow, each after a '|', in the order
    // fromString expects.
    for (size_t i = 0; i < values.size(); ++i) {
        text += formatValue(static_cast<int>(i));
        text += ',';
    }
    text += System::toNarrow(movement->name);
    text += ',';
    text += std::to_string(flags);
    if (!movementParams.empty())
        appendList(text, movementParams);
    if (!timeCurve.empty())
        appendList(text, timeCurve);
    return text;
}

void EffectItemNumber::fromString(std::string_view text)
{
    const std::vector<std::string_view> parts = split(text, '|');
    const std::vector<std::string_view> fields = split(parts[0], ',');
    if (fields.size() < 2) {
        // movement and flags are reset before resizeValues, which reads both to choose the number
        // of values.
        movement = MovementList::noMove();
        timeCurve.clear();
        flags = 0;
        resizeValues(1);
        setValue(parseDouble(text), 0);
        return;
    }
    // The last two fields are the movement's name and the flags: "1,2,name,0" has four fields and
    // so two values. Two fields alone leave no value and are refused.
    const int count = static_cast<int>(fields.size()) - 2;
    if (count <= 0)
        throw System::Exception("Effect::EffectItemNumber::fromString", "invalid effect parameter.");
    movement = MovementList::find(System::toWide(fields[count]));
    timeCurve.clear();
    movementParams.clear();
    flags = parseInt(fields[count + 1]);
    // Runs after movement and flags are set, since they can overrule count. If the text has more
    // values than the item then holds, setValue ignores the surplus.
    resizeValues(count);
    for (int i = 0; i < count; ++i)
        setValue(parseDouble(fields[i]), i);

    if (parts.size() < 2)
        return;
    // The curve's place depends on the movement: one with default parameters has its parameters in
    // part 1, which moves the curve to part 2.
    size_t curvePart = 1;
    if (!movement->defaultParams.empty()) {
        for (std::string_view field : split(parts[1], ','))
            movementParams.push_back(parseDouble(field));
        curvePart = 2;
    }
    if (movement->timeControl && curvePart < parts.size())
        for (std::string_view field : split(parts[curvePart], ','))
            timeCurve.push_back(parseDouble(field));
}

void EffectItemNumber::fromLmoString(std::string_view value, const std::wstring&, const wchar_t*, bool isNumber)
{
    if (isNumber) {
        fromString(value);
        return;
    }
    const OldTrackConverter converter = converterHook.current();
    // Without the edit model's converter an old text reads as it stands: an old mode
    // number then names no movement and the value is refused like any malformed one.
    fromString(converter ? converter(value) : std::string(value));
}

void EffectItemNumber::setOldTrackConverter(OldTrackConverter converter)
{
    converterHook.install(std::move(converter));
}

std::optional<ItemControlKind> EffectItemNumber::controlKind() const
{
    if (!visible)
        return std::nullopt;
    return ItemControlKind::Number;
}

void EffectItemNumber::setValue(double x, int index)
{
    if (index < 0 || index >= static_cast<int>(values.size()))
        return;
    values[index] = toStored(x);
}

bool EffectItemNumber::addValue(double delta, int index)
{
    if (index < 0 || index >= static_cast<int>(values.size()))
        return false;
    const int32_t old = values[index];
    // The step is limited first so that no sum overflows; the range limit follows.
    double scaled = scale * delta;
    if (std::isnan(scaled))
        scaled = 0.0;
    // The limits are 2^32 either way, more than the distance between any two int32_t values, so a
    // limited step still ends at the same range limit as the full one.
    const auto step = static_cast<int64_t>(std::round(std::clamp(scaled, -4294967296.0, 4294967296.0)));
    values[index] = clampStored(static_cast<int64_t>(old) + step);
    // False when the value already stood at the limit or the step rounded to 0. A value that lay
    // outside the range is pulled into it and counts as changed.
    return values[index] != old;
}

bool EffectItemNumber::addValueAll(double delta)
{
    // In the loop addValue stands before the ||, so an earlier change cannot keep later points
    // from being moved.
    bool changed = false;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (movement->isPointValueUsed(*this, i))
            changed = addValue(delta, i) || changed;
    return changed;
}

void EffectItemNumber::applyAtTarget(
    int target, const ObjectFrames& object, const std::function<void(int index)>& apply) const
{
    const int count = static_cast<int>(values.size());
    if (target == allPoints) {
        for (int i = 0; i < count; ++i)
            if (movement->isPointValueUsed(*this, i))
                apply(i);
        return;
    }
    const int middle = static_cast<int>(object.middlePoints.size());
    // Target 0, or any single target of an item with one value, means the first value. With 3
    // middle points, targets 1 to 3 are those points and 4 or more is the last value. An item
    // holding only start and end values does nothing for targets 1 to 3.
    int index = 0;
    if (count > 1 && target > 0) {
        if (target < middle + 1) {
            // A middle point has its own value only while the item holds one per point.
            if (count != middle + 2)
                return;
            index = target;
        } else {
            index = count - 1;
        }
    }
    if (movement->isPointValueUsed(*this, index))
        apply(index);
}

void EffectItemNumber::setValueAtTarget(int target, const ObjectFrames& object, double x)
{
    applyAtTarget(target, object, [&](int index) { setValue(x, index); });
}

bool EffectItemNumber::addValueAtTarget(int target, const ObjectFrames& object, double delta)
{
    bool changed = false;
    applyAtTarget(target, object, [&](int index) { changed = addValue(delta, index) || changed; });
    return changed;
}

double EffectItemNumber::getValue(const RenderContext& section) const
{
    // When middle points are ignored, the position is worked out again over the whole object
    // instead of using section.position.
    if ((flags & flagIgnoreMiddlePoints) && section.object)
        return movement->getValue(*this, section.object->locateWhole(section.frame), section);
    return movement->getValue(*this, section.position, section);
}

double EffectItemNumber::getValueAtFrame(const RenderContext& section, double frame) const
{
    // Without an object no other frame can be located, so frame is ignored and the section's own
    // position is used.
    if (!section.object)
        return getValue(section);
    const SectionPosition position
        = (flags & flagIgnoreMiddlePoints) ? section.object->locateWhole(frame) : section.object->locate(frame);
    return movement->getValue(*this, position, section);
}

double EffectItemNumber::getPointPosition(const RenderContext& section, double frame) const
{
    // The whole part is the section and the fraction the way through it: halfway through section 1
    // gives 1.5.
    if (!section.object)
        return section.position.sectionIndex + section.position.offset / section.position.sectionLength;
    const ObjectFrames& object = *section.object;
    // The whole object counts as one section: from 10 to 110, frame 60 gives 0.5. The lower limit
    // of 1 prevents a division by zero when start and end are the same frame.
    if (flags & flagIgnoreMiddlePoints)
        return (frame - object.start) / std::max(1, object.end - object.start);
    const SectionPosition position = object.locate(frame);
    return position.sectionIndex + position.offset / position.sectionLength;
}

bool EffectItemNumber::isAtValuePoint(const RenderContext& section) const
{
    const int count = static_cast<int>(values.size());
    const int middle = section.object ? static_cast<int>(section.object->middlePoints.size()) : 0;
    int point;
    // The object's last frame counts as the end point whatever offset its position has.
    if (section.object && section.frame == section.object->end)
        point = section.position.sectionCount;
    else if (section.position.offset != 0.0)
        return count <= 1;
    else
        point = section.position.sectionIndex;
    if (point < 0)
        return count <= 1;
    // Point middle + 1 is the end; start and end count as value points for any number of values.
    if (point == 0 || point >= middle + 1)
        return true;
    // A middle point needs one value per point, so 2 middle points need 4 values. A single value
    // holds everywhere, so there any point will do.
    return count > 1 ? count == middle + 2 : true;
}

double EffectItemNumber::timeRemap(double x) const
{
    // Each key takes four numbers. An empty list, or one whose length is not a multiple of four,
    // leaves the time as it is.
    const size_t keys = timeCurve.size() / 4;
    if (!movement->timeControl || keys == 0 || timeCurve.size() % 4 != 0)
        return x;
    const double* c = timeCurve.data();
    if (keys == 1) {
        // One key describes a Bezier curve from (0, 0) to (1, 1) with control points (c[0], c[1])
        // and (1 - c[2], 1 - c[3]). bezierEase finds the parameter t for x, and the return line
        // computes the height there. With four zeros both coordinates follow the same formula, so
        // x maps to itself.
        const double t = System::Math::bezierEase(0.0, c[0], 1.0 - c[2], 1.0, x, 1e-6);
        const double r = 1.0 - t;
        return 3.0 * c[1] * t * r * r + 3.0 * (1.0 - c[3]) * t * t * r + t * t * t;
    }
    // With several keys, the first two numbers are the key's place and the last two its handle,
    // added on the way out of a key and subtracted on the way in. The search takes the first key
    // not before x, so keys must be in rising order.
    for (size_t i = 1; i < keys; ++i) {
        const double* key = c + 4 * i;
        if (key[0] < x)
            continue;
        const double* previous = key - 4;
        const double t
            = System::Math::bezierEase(previous[0], previous[0] + previous[2], key[0] - key[2], key[0], x, 1e-6);
        const double r = 1.0 - t;
        return previous[1] * r * r * r + 3.0 * (previous[1] + previous[3]) * t * r * r
            + 3.0 * (key[1] - key[3]) * t * t * r + key[1] * t * t * t;
    }
    // Past the last key, its height is held.
    return c[4 * (keys - 1) + 1];
}

void EffectItemNumber::setFixedMovement(const MovementBase* fixed)
{
    movement = fixed;
    // A negative fixedPointCount means the movement sets no number of its own, and values is then
    // emptied. Otherwise values already present are kept and only new ones take the default.
    const auto count = static_cast<size_t>(std::max(0, fixed->fixedPointCount));
    values.resize(count, defaultValue);
}

int EffectItemNumber::resizeValues(int count)
{
    // The movement's fixed count comes first, then the two values of an item that ignores middle
    // points, and only then the requested count.
    int target = count;
    if (movement->fixedPointCount >= 0)
        target = movement->fixedPointCount;
    else if (flags & flagIgnoreMiddlePoints)
        target = 2;
    // At least one value has to remain, because the loop below erases the second to last value and
    // so needs two. Shrinking 1, 2, 3, 9 to two values leaves 1, 9.
    target = std::max(target, 1);
    if (values.empty())
        values.push_back(defaultValue);
    // Points go from before the end so that the end value survives.
    while (static_cast<int>(values.size()) > target)
        values.erase(values.end() - 2);
    // Growing repeats the end value: 1, 9 extended to four values becomes 1, 9, 9, 9.
    while (static_cast<int>(values.size()) < target)
        values.push_back(values.back());
    return static_cast<int>(values.size());
}

void EffectItemNumber::applyMovementDefaults(const ObjectFrames& object)
{
    // The start, the end and each middle point, so 3 middle points make 5.
    const int points = static_cast<int>(object.middlePoints.size()) + 2;
    const std::pair<int32_t, bool> wanted[] = {
        { flagAcceleration, movement->acceleration == 1 },
        { flagDeceleration, movement->deceleration == 1 },
        { flagIgnoreMiddlePoints, movement->ignoreMiddlePoints >= 1 },
    };
    for (const auto& [flag, on] : wanted) {
        // Only flags that differ are switched. The resize follows at once because
        // flagIgnoreMiddlePoints changes the count: set, it leaves two values; cleared, it allows
        // one per point. movement must already be the new one.
        if (((flags & flag) != 0) != on) {
            flags ^= flag;
            resizeValues(points);
        }
    }
    timeCurve = movement->defaultCurve;
    movementParams = movement->defaultParams;
}

const std::vector<double>& EffectItemNumber::syncMovementParams()
{
    // A list of the wrong length does not fit the current movement and is replaced by its
    // defaults.
    if (movementParams.size() != movement->defaultParams.size())
        movementParams = movement->defaultParams;
    return movementParams;
}

const std::vector<double>& EffectItemNumber::currentMovementParams() const
{
    // Gives the same list as syncMovementParams without writing to the item. The reference may
    // point into the movement or the item, so it must not outlive a change to either.
    return movementParams.size() != movement->defaultParams.size() ? movement->defaultParams : movementParams;
}

const EffectItemNumber& EffectItemNumber::getGroupPartner(int k) const
{
    if (!group || !group->active)
        return *this;
    const auto& members = group->members;
    const auto own = std::find(members.begin(), members.end(), this);
    if (own == members.end() || members.empty())
        return *this;
    const size_t n = members.size();
    const size_t position = static_cast<size_t>(own - members.begin());
    // Wraps in both directions: with three members, k = -1 becomes 2, which from the first member
    // leads to the last. The second addition and modulo are needed because % keeps the sign of k.
    const auto step = static_cast<size_t>(((k % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n));
    const EffectItemNumber* partner = members[(position + step) % n];
    // A partner with another movement or other flags cannot be evaluated together with this item,
    // which then stands in for it.
    if (!partner || partner->movement != movement || partner->flags != flags)
        return *this;
    return *partner;
}

void EffectItemNumber::insertPointValue(int index, const PointOverrides* overrides)
{
    // Such items hold no values for middle points, so a new point changes nothing here.
    if (movement->fixedPointCount >= 0 || (flags & flagIgnoreMiddlePoints))
        return;
    const int count = static_cast<int>(values.size());
    // Called only for its exception when values is empty.
    clampValueIndex(0);
    // The new value goes behind index but before the end value: with four values, index 1 gives
    // position 2 and index 9 gives position 3.
    int position = std::min(index + 1, count - 1);
    // The default iterator is only a placeholder: given tests overrides first, so it is never
    // compared.
    const auto found = overrides ? overrides->find(this) : PointOverrides::const_iterator();
    const bool given = overrides && found != overrides->end();
    // An override may name its own index to insert behind; -1 keeps the caller's.
    if (given && found->second.second != -1)
        position = std::min(found->second.second + 1, count - 1);
    position = std::max(position, 0);
    // The caller that wants the new point to repeat another one passes that copy.
    const int32_t value = given ? roundValue(scale * found->second.first) : defaultValue;
    values.insert(values.begin() + position, value);
}

void EffectItemNumber::setPointValue(int index, const PointOverrides* overrides)
{
    if (movement->fixedPointCount >= 0 || (flags & flagIgnoreMiddlePoints))
        return;
    // Unlike in setValue, an index outside the values is moved to the nearest one, so a large
    // index writes the end value.
    const int position = clampValueIndex(index);
    int32_t value = defaultValue;
    if (overrides)
        if (const auto found = overrides->find(this); found != overrides->end())
            value = roundValue(scale * found->second.first);
    values[position] = value;
}

int EffectItemNumber::clampValueIndex(int k) const
{
    // With no values the upper limit would be -1, below the lower one, which std::clamp does not
    // allow.
    if (values.empty())
        throw System::Exception("Effect::EffectItemNumber::clampValueIndex", "item value index out of range.");
    return std::clamp(k, 0, static_cast<int>(values.size()) - 1);
}

// The cast keeps the fraction: a stored 1250 with scale 100 gives 12.5. An index past the end
// reads the last value, so an item with one value answers the same for each point.
double EffectItemNumber::valueAt(int k) const { return static_cast<double>(values[clampValueIndex(k)]) / scale; }

} // namespace Effect
