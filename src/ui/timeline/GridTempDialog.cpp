// Dialog::GridTempDialog.
#include "ui/timeline/GridTempDialog.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/StringHelper.h"

namespace Dialog {

// A text row that takes a number within a range; a refused entry keeps the dialog open
// and says which range is allowed.
class GridTempDialog::NumberItem : public DialogItemText {
public:
    using Store = std::function<std::optional<InputError>(const std::wstring&)>;
    NumberItem(const std::wstring& rowLabel, const std::wstring& initial, Store store)
        : DialogItemText(initial, true)
        , store_(std::move(store))
    {
        label = rowLabel;
    }

    bool submit() override
    {
        if (!DialogItemText::submit())
            return false;
        if (const auto error = store_(text)) {
            showInputError(error->message, error->detail);
            return false;
        }
        return true;
    }

private:
    Store store_;
};

GridTempDialog::GridTempDialog(const Tempo& initial)
    : DialogTemplate(L"グリッド(BPM)の設定")
    , tempo_(initial)
{
    // Values are stored only once every row is accepted, so a refusal changes nothing.
    auto entered = std::make_shared<Tempo>(initial);
    addItem(std::make_unique<NumberItem>(
        L"テンポ", System::formatString(L"%.2f", initial.beatsPerMinute), [entered](const std::wstring& text) {
            return DialogItem::validateDouble(text, entered->beatsPerMinute, minimumTempo, maximumTempo);
        }));
    addItem(std::make_unique<NumberItem>(
        L"拍子", std::to_wstring(initial.beatsPerBar), [entered](const std::wstring& text) {
            return DialogItem::validateInt(text, entered->beatsPerBar, 0, maximumBeats);
        }));
    addItem(std::make_unique<NumberItem>(
        L"基準時間", System::formatString(L"%.3f", initial.offsetSeconds), [this, entered](const std::wstring& text) {
            auto error = DialogItem::validateDouble(text, entered->offsetSeconds, -offsetRange, offsetRange);
            // The last row: every row is accepted when it is.
            if (!error)
                tempo_ = *entered;
            return error;
        }));
}

} // namespace Dialog
