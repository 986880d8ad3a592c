// An event that handlers subscribe to and unsubscribe from by the id they were given. Raising
// it calls the handlers subscribed when the raise began, in the order they came; a handler may
// unsubscribe itself (or another) while it runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mindlark {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;  // 0 is never given out

    Id subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void unsubscribe(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool subscribed(Id id) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::size_t size() const { return handlers_.size(); }

    void raise(Args... args) const {
        const auto snapshot = handlers_;
        for (const Entry& e : snapshot) e.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};

}  // namespace mindlark
