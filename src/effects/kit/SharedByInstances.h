#pragma once
// Something several instances of one effect share (a scene, a wall of tiles)
// that the first of them makes and the last of them releases. It lives on
// the effect's type; each instance keeps the std::shared_ptr it was given, so
// no instance can ever draw with something another one released.

#include <memory>

namespace kelmar {

template <class T>
class SharedByInstances {
public:
    // The live shared object, or the one `make` returns (a null result is
    // not remembered, so the next instance tries again).
    template <class Make>
    std::shared_ptr<T> acquire(Make&& make) {
        if (std::shared_ptr<T> live = current_.lock()) return live;
        std::shared_ptr<T> made = make();
        current_ = made;
        return made;
    }
    std::shared_ptr<T> current() const { return current_.lock(); }

private:
    std::weak_ptr<T> current_;
};

}  // namespace kelmar
