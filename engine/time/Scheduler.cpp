/*
 * Holds delayed calls in one unsorted list; each run moves the due ones out, sorts them and makes
 * those whose owner still lives.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <limits>

namespace ml {

void Scheduler::schedule(const LifePtr& owner, double due, std::function<void()> call) {
    calls_.push_back({due, nextSeq_++, owner, std::move(call)});
}

double Scheduler::nextDue() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const Call& c : calls_)
        if (c.owner && c.owner->alive) earliest = std::min(earliest, c.due);
    return earliest;
}

void Scheduler::runDue(double now) {
    // Calls scheduled by a running call wait for the next frame, even when already due.
    std::vector<Call> due;
    // Later calls stay in front: with dues 3, 1 and 2 at time 2, 3 stays while 1 and then 2 run.
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const Call& c) { return c.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // The owner is checked right before each call, since an earlier one may have destroyed it.
    for (auto& c : due)
        if (c.owner && c.owner->alive) c.fn();
}

}  // namespace ml
