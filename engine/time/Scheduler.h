// Calls scheduled after N seconds. A call belongs to an owner (an object or component) and is
// dropped without running if the owner is destroyed first.
#pragma once

#include <functional>
#include <vector>

#include "engine/life/Handle.h"

namespace ml {

class Scheduler {
public:
    void schedule(const LifePtr& owner, double due, std::function<void()> call);
    // Runs every call that is due at `now`, earliest first, in the order they were scheduled.
    void runDue(double now);
    std::size_t pending() const { return calls_.size(); }
    // The earliest time a call of a living owner is due; infinity when there is none.
    double nextDue() const;

private:
    struct Call {
        double due;
        std::uint64_t seq;
        LifePtr owner;
        std::function<void()> fn;
    };
    std::vector<Call> calls_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace ml
