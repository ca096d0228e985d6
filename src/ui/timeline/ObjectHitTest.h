// What lies under a point of the object area: the object nearest by its edges, which part
// of it (body, an edge, a section point), and the frame a dragged frame snaps to.
#pragma once

#include <cstdint>
#include <memory>

namespace Edit {
class Object;
}

namespace Component {

class TimelineView;

enum class HitPart { body = 0, startEdge = 1, endEdge = 2, sectionPoint = 3 };

struct Hit {
    HitPart part = HitPart::body;
    int point = -1;
};

class ObjectHitTest {
public:
    explicit ObjectHitTest(const TimelineView& view)
        : view_(view)
    {
    }

    // x, y in object area pixels.
    std::shared_ptr<Edit::Object> findObjectAt(int x, int y) const;
    Hit getHitPart(const Edit::Object& object, int x) const;
    int findSectionPointAt(const Edit::Object& object, int x) const;
    // The frame of section point k: the start for 0, end + 1 past the list.
    static int64_t pointFrame(const Edit::Object& object, int k);

    // On return distance holds the offset from frame to the nearest snap target found
    // closer than the distance given; unchanged when none is.
    void snapFrame(int frame, int& distance, bool skipSelected, bool useTempoGrid, bool useCursor) const;
    // The snap distance in frames: eight pixels and one frame.
    int snapDistance() const;
    // The frame snapped when its offset is below the snap distance.
    int snapped(int frame, bool skipSelected, bool useTempoGrid, bool useCursor) const;

    // The tempo grid of the scene in frames: beat i lies at ceil(i * w / v + u). False when
    // neither beats nor bars are more than 5 pixels apart; bars tells which is used.
    struct TempoGrid {
        double u = 0;
        double v = 0;
        double w = 0;
        bool bars = false;
    };
    bool tempoGrid(TempoGrid& grid) const;

private:
    const TimelineView& view_;
};

} // namespace Component
