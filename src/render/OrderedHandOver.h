// Render::OrderedHandOver: results that finish in any order, on any thread, handed over
// in the order their requests were made. Frames rendered side by side on several render
// workers reach the player and the export one after the other, as one worker gave them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Render {

class OrderedHandOver {
public:
    using HandOver = std::function<void()>;

    // The place of one request in the order. finish gives it its hand-over; a ticket whose
    // last copy goes away unfinished (a request dropped, cancelled or failed) gives up its
    // turn, so the requests after it are never held back by it.
    class Ticket {
    public:
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // Runs handOver once every earlier ticket is done, on the thread that completes
        // the last gap (this one when nothing earlier is missing). Only the first call counts.
        void finish(HandOver handOver);

    private:
        friend class OrderedHandOver;
        struct State;
        Ticket(std::shared_ptr<State> state, uint64_t place)
            : state_(std::move(state))
            , place_(place)
        {
        }
        std::shared_ptr<State> state_;
        uint64_t place_;
        bool finished_ = false;
    };

    OrderedHandOver();
    // Tickets are taken in the order of the requests.
    std::shared_ptr<Ticket> take();

private:
    std::shared_ptr<Ticket::State> state_;
};

} // namespace Render
