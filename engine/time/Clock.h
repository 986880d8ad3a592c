// The virtual clock. The window loop feeds it real frame durations; tests and scripts feed it
// fixed steps, so every timeline is exact and repeatable.
#pragma once

#include <cstdint>

namespace ml {

inline constexpr double kFixedStep = 1.0 / 120.0;

class Clock {
public:
    double time() const { return time_; }
    // Duration of the last frame in seconds.
    float deltaTime() const { return delta_; }
    std::int64_t frameCount() const { return frames_; }
    void advance(double seconds) {
        time_ += seconds;
        delta_ = static_cast<float>(seconds);
        ++frames_;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace ml
