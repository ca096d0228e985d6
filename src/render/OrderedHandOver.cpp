// Render::OrderedHandOver.
#include "render/OrderedHandOver.h"

#include <exception>
#include <utility>

#include "foundation/Log.h"

namespace Render {

// Every ticket shares one State, which parks finished hand-overs by place until all lower places
// are in. The thread that fills the gap drains the map in order, one hand-over at a time: if place
// 1 finishes first it waits, then place 0 runs both. Tickets co-own the state, so they may outlive
// the OrderedHandOver.
struct OrderedHandOver::Ticket::State {
    std::mutex mutex;
    uint64_t taken = 0; // places given out
    uint64_t next = 0; // the place whose hand-over runs next
    std::map<uint64_t, HandOver> done; // finished places waiting for an earlier one
    bool running = false; // a thread is handing over; it also runs what others finish meanwhile

    void complete(uint64_t place, HandOver handOver)
    {
        std::unique_lock lock(mutex);
        done.emplace(place, std::move(handOver));
        // The draining thread rechecks the map under the mutex after each hand-over, so it finds
        // this entry.
        if (running)
            return;
        running = true;
        for (auto first = done.begin(); first != done.end() && first->first == next; first = done.begin()) {
            HandOver run = std::move(first->second);
            done.erase(first);
            ++next;
            if (!run)
                continue;
            lock.unlock();
            // An exception escaping here would leave running set, and no later place would ever be
            // handed over.
            try {
                run();
            } catch (const std::exception& e) {
                System::Log::error("Render::OrderedHandOver", "a frame's hand-over failed: %s", e.what());
            } catch (...) {
                System::Log::error("Render::OrderedHandOver", "a frame's hand-over failed");
            }
            // Frees the captures while unlocked: one may hold a ticket's last copy, whose
            // destructor locks this mutex.
            run = nullptr;
            lock.lock();
        }
        running = false;
    }
};

OrderedHandOver::Ticket::~Ticket()
{
    if (!finished_)
        state_->complete(place_, nullptr);
}

void OrderedHandOver::Ticket::finish(HandOver handOver)
{
    if (finished_)
        return;
    finished_ = true;
    state_->complete(place_, std::move(handOver));
}

OrderedHandOver::OrderedHandOver()
    : state_(std::make_shared<Ticket::State>())
{
}

std::shared_ptr<OrderedHandOver::Ticket> OrderedHandOver::take()
{
    uint64_t place = 0;
    {
        std::lock_guard lock(state_->mutex);
        place = state_->taken++;
    }
    return std::shared_ptr<Ticket>(new Ticket(state_, place));
}

} // namespace Render
