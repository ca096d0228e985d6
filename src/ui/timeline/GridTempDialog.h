// The tempo grid's settings: tempo, beats per bar and the grid's starting time, each a
// number row checked against its range when OK is pressed.
#pragma once

#include <string>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class GridTempDialog : public DialogTemplate {
public:
    struct Tempo {
        double beatsPerMinute = 120;
        int beatsPerBar = 4;
        double offsetSeconds = 0;
    };
    static constexpr double minimumTempo = 1.0;
    static constexpr double maximumTempo = 1000.0;
    static constexpr int maximumBeats = 100;
    static constexpr double offsetRange = 3600.0;

    explicit GridTempDialog(const Tempo& initial);

    // The values entered; they hold what was shown until create ends with OK.
    const Tempo& tempo() const { return tempo_; }

private:
    class NumberItem;
    Tempo tempo_;
};

} // namespace Dialog
