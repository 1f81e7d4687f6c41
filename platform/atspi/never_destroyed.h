// TNeverDestroyed: a process-wide object that is never destroyed, so that
// objects destroyed at exit (the application's global, say) can still use
// it. What it holds stays reachable for leak checkers.
#pragma once

#include <new>
#include <utility>

template <class T>
class TNeverDestroyed {
 public:
  template <class... TArgs>
  explicit TNeverDestroyed(TArgs&&... args) {
    ::new (storage_) T(std::forward<TArgs>(args)...);
  }
  TNeverDestroyed(const TNeverDestroyed&) = delete;
  TNeverDestroyed& operator=(const TNeverDestroyed&) = delete;
  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
