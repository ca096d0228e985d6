// Event::EventService: the listener lists through which panes and services learn
// of changes, and the dispatch of event commands on the main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/EventCommand.h"

namespace Edit {
class Object;
}

namespace Event {

class ListenerListBase {
public:
    virtual ~ListenerListBase() = default;
    // Removes every entry of owner; the others keep their order.
    virtual void remove(const void* owner) = 0;
};

// Callbacks in registration order, each with its owner. A callback may remove
// entries (its own among them) or add new ones while the list is being notified:
// removed entries are not called any more, added ones only from the next notify.
template <typename... Args> class ListenerList final : public ListenerListBase {
public:
    using Callback = std::function<void(Args...)>;

    void add(const void* owner, Callback callback) { entries_.push_back({ owner, std::move(callback) }); }

    void remove(const void* owner) override
    {
        for (auto& entry : entries_) {
            if (entry.owner == owner) {
                entry.owner = nullptr;
                entry.removed = true;
            }
        }
        if (depth_ == 0)
            compact();
    }

    // Calls every callback from first to last; an empty callback throws std::bad_function_call.
    void notify(Args... args)
    {
        struct Depth {
            ListenerList& list;
            Depth(ListenerList& l)
                : list(l)
            {
                ++list.depth_;
            }
            ~Depth()
            {
                if (--list.depth_ == 0)
                    list.compact();
            }
        } depth { *this };
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].removed)
                continue;
            Callback callback = entries_[i].callback; // alive even if the entry goes
            callback(args...);
        }
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const void* owner;
        Callback callback;
        bool removed = false;
    };

    void compact()
    {
        std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
    }

    std::vector<Entry> entries_;
    int depth_ = 0;
};

class EventService {
public:
    using CommandHandler = std::function<void(EventCommand& command)>;

    // Held by System::Singleton; made, used and destroyed on the main thread.
    EventService();
    EventService(const EventService&) = delete;
    EventService& operator=(const EventService&) = delete;

    // Lists 0 to 18, in this order.
    ListenerList<int> currentFrame; // 0: frame
    ListenerList<int, int> visibleRange; // 1: first visible frame, number of frames
    ListenerList<int, int> selectedRange; // 2: start, end (-1, -1: none)
    ListenerList<const std::shared_ptr<Edit::Object>&> focusObject; // 3
    ListenerList<int> selectedLayer; // 4: layer
    ListenerList<int> sectionShown; // 5: section index
    ListenerList<int> sceneSettings; // 6: scene index
    ListenerList<int, int> frameReady; // 7: pane (1 preview, 2 scene preview), frame
    ListenerList<int, int> levelReady; // 8: pane, frame
    ListenerList<> loadFinished; // 9
    ListenerList<const std::shared_ptr<Edit::Object>&> objectChanged; // 10: empty for no particular object
    ListenerList<> layerChanged; // 11
    ListenerList<> selectionChanged; // 12
    ListenerList<> bookmarksChanged; // 13
    ListenerList<int, bool> playbackChanged; // 14: render task type, playing
    ListenerList<> applicationBegin; // 15
    ListenerList<> applicationEnd; // 16
    ListenerList<> projectLoaded; // 17
    ListenerList<> projectSaving; // 18

    static constexpr size_t listCount = 19;

    // Removes every entry of owner from all lists.
    void removeInstance(const void* owner);

    // Commands whose work lives in the layers above (plug-in edit sections, message
    // boxes, the window layout, the end of an export) are handed to the handler
    // those layers set here.
    void setCommandHandler(int code, CommandHandler handler);

    // Runs one command (main thread). Listener and handler exceptions propagate;
    // code 7 rethrows the carried exception.
    void processEventCommandMessage(int code, EventCommand& command);

    // Hands a command to the main thread from any thread; it runs later, in order.
    static void postEventCommand(int code, EventCommand command);
    // The same, waiting until it has run (at once on the main thread). False when
    // the main loop ended before it could run.
    static bool sendEventCommand(int code, EventCommand& command);

private:
    static void dispatch(int code, EventCommand& command);

    std::array<ListenerListBase*, listCount> lists_;
    std::array<CommandHandler, EventCommandType::count> handlers_;
};

} // namespace Event
