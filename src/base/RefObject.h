#pragma once
// Intrusive reference counting: the shared ownership model of the engine.
// Construction gives the creator the first reference; containers hold their
// own through Ref<T>, which adds and releases references automatically.
//
// One rule for parameters: a Ref<T> parameter is kept (the callee holds a
// reference after it returns), a T* is only borrowed for the call.

#include <cstdint>
#include <utility>

namespace kelmar {

class RefObject {
public:
    RefObject() = default;
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;
    virtual ~RefObject() = default;

    void addRef() const { ++refs_; }
    // Destroys the object when the last reference goes.
    void release() const {
        if (--refs_ == 0) delete this;
    }
    std::uint32_t refCount() const { return refs_; }

private:
    mutable std::uint32_t refs_ = 1;
};

// A counted reference to a RefObject (or anything with addRef/release).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes a new reference to an existing object.
    Ref(T* object) : ptr_(object) {
        if (ptr_) ptr_->addRef();
    }
    Ref(const Ref& other) : Ref(other.ptr_) {}
    Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    template <class U>
    Ref(Ref<U>&& other) noexcept : ptr_(other.detach()) {}
    ~Ref() {
        if (ptr_) ptr_->release();
    }

    Ref& operator=(Ref other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    // Wraps an object whose first reference the caller owns, without adding one.
    static Ref adopt(T* object) {
        Ref r;
        r.ptr_ = object;
        return r;
    }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(ptr_, nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const Ref& other) const { return ptr_ == other.ptr_; }
    bool operator==(const T* other) const { return ptr_ == other; }

private:
    T* ptr_ = nullptr;
};

// Creates an object and takes ownership of its first reference.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace kelmar
