// Work handed to the main thread from any other: post() from anywhere, drain() from the main
// thread, which runs everything posted so far, oldest first.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace mindlark {

class MainThreadQueue {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    void drain() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(pending_);
        }
        // Run unlocked: the work may post again, which waits for the next drain.
        for (auto& work : ready) work();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace mindlark
