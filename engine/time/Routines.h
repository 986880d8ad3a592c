// The set of suspended routines and the two phases in which they resume.
#pragma once

#include <vector>

#include "engine/time/Routine.h"

namespace ml {

class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    RoutineHandle start(const LifePtr& owner, Routine routine, double now);
    void resumeTimed(double now);
    void resumeEndOfFrame(double now);
    std::size_t running() const { return waiting_.size(); }
    // When the first live routine resumes: `now` for one that waits for the end of a frame,
    // infinity when none waits.
    double nextWake(double now) const;

private:
    struct Entry {
        Routine::Handle handle;
        LifePtr owner;
        std::shared_ptr<bool> stop, done;
        double wakeAt = 0;
        bool endOfFrame = false;
    };
    // Runs an entry up to its next wait; returns false when it finished or was dropped.
    bool step(Entry& e, double now);
    static void finish(Entry& e);

    std::vector<Entry> waiting_;
};

}  // namespace ml
