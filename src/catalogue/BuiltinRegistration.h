// The fixed sequence in which the registry registers its built-in movements and
// effects; the sequence gives every define its default menu order.
#pragma once

namespace Effect {

class EffectService;

class BuiltinRegistration {
public:
    // The nine built-in movements, from 移動無し to 移動量指定.
    static void registerMovements(EffectService& service);
    // The 85 built-in effects: inputs, outputs, controls, the waveform object, the filters
    // by category and last the filter object; each one whose class exists, every one
    // taking its order.
    static void registerEffects(EffectService& service);
};

} // namespace Effect
