// Handles to scene objects and components that know when their target is gone. Everything in the
// scene that outlives a frame (scheduled calls, routines, tweens, references in data) holds one.
#pragma once

#include <memory>

namespace ml {

struct LifeToken {
    bool alive = true;
};
using LifePtr = std::shared_ptr<LifeToken>;

// Something with a life token: GameObject and Component both are.
class Living {
public:
    Living() : token_(std::make_shared<LifeToken>()) {}
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() { token_->alive = false; }
    const LifePtr& lifeToken() const { return token_; }
    bool alive() const { return token_->alive; }

protected:
    void markDead() { token_->alive = false; }

private:
    LifePtr token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    LifePtr token_;
};

}  // namespace ml
