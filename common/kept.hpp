#pragma once
// State of the process that is made once and never destroyed. A program that embeds the library
// may call exit() while a run goes on on another thread: the objects of static storage duration
// are then destroyed under the running analysis, unless they have nothing to destroy. A Kept<T>
// holds its object in its own static storage and has no destructor, so that the object lives
// until the process ends, however it ends (what it holds is given back with the process).

#include <new>
#include <utility>

namespace pc {

template <class T> class Kept {
  public:
    template <class... Args> explicit Kept(Args&&... args) {
        ::new (static_cast<void*>(bytes_)) T(std::forward<Args>(args)...);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    T& operator*() { return *std::launder(reinterpret_cast<T*>(bytes_)); }
    const T& operator*() const { return *std::launder(reinterpret_cast<const T*>(bytes_)); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

  private:
    alignas(T) unsigned char bytes_[sizeof(T)];
};

} // namespace pc
