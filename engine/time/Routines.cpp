/*
 * Keeps suspended coroutines in one list and resumes those whose wait is over, in a timed phase
 * and an end-of-frame phase. Starting and both phases share one step, which runs a routine to its
 * next wait and copies that wait into its entry. Both phases swap the list out first, so a resumed
 * routine can start others without disturbing the loop.
 */
#include "engine/time/Routines.h"

#include <algorithm>
#include <limits>

namespace ml {

Routines::~Routines() {
    for (auto& e : waiting_) finish(e);
}

// Entry has no destructor of its own, so a stored coroutine frame is freed only here; an entry
// erased without this call would leak it.
void Routines::finish(Entry& e) {
    if (e.done) *e.done = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

bool Routines::step(Entry& e, double now) {
    if (!e.owner || !e.owner->alive || *e.stop) {
        finish(e);
        return false;
    }
    e.handle.resume();
    // The routine may have stopped itself or destroyed its owner while it ran, so both are checked
    // again before its new wait is read.
    if (e.handle.done() || *e.stop || !e.owner->alive) {
        finish(e);
        return false;
    }
    const RoutineWait w = e.handle.promise().wait;
    e.endOfFrame = w.kind == RoutineWait::Kind::EndOfFrame;
    e.wakeAt = now + w.seconds;
    return true;
}

double Routines::nextWake(double now) const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const Entry& e : waiting_) {
        if (!e.owner || !e.owner->alive || *e.stop) continue;
        earliest = std::min(earliest, e.endOfFrame ? now : e.wakeAt);
    }
    return earliest;
}

RoutineHandle Routines::start(const LifePtr& owner, Routine routine, double now) {
    Entry e{routine.release(), owner, std::make_shared<bool>(false), std::make_shared<bool>(false)};
    RoutineHandle handle(e.stop, e.done);
    if (step(e, now)) waiting_.push_back(std::move(e));
    return handle;
}

void Routines::resumeTimed(double now) {
    // Routines started while this runs are already past their first step; they wait their turn.
    std::vector<Entry> current;
    current.swap(waiting_);
    std::vector<Entry> keep;
    for (auto& e : current) {
        // Summed frame times can fall a hair short, so a wake at 1.0 already fires at
        // 0.9999999995.
        const bool wake = !e.endOfFrame && now + 1e-9 >= e.wakeAt;
        const bool dropped = !e.owner->alive || *e.stop;
        if (dropped) {
            finish(e);
            continue;
        }
        if (!wake || step(e, now)) keep.push_back(std::move(e));
    }
    for (auto& e : waiting_) keep.push_back(std::move(e));
    waiting_ = std::move(keep);
}

void Routines::resumeEndOfFrame(double now) {
    std::vector<Entry> current;
    current.swap(waiting_);
    std::vector<Entry> keep;
    for (auto& e : current) {
        if (!e.owner->alive || *e.stop) {
            finish(e);
            continue;
        }
        if (!e.endOfFrame) {
            keep.push_back(std::move(e));
            continue;
        }
        if (step(e, now)) keep.push_back(std::move(e));
    }
    // Whatever was started during this phase and waits for the end of frame waits for the next.
    for (auto& e : waiting_) keep.push_back(std::move(e));
    waiting_ = std::move(keep);
}

}  // namespace ml
