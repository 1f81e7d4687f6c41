// TRandomSource: a non-owning reference to anything that yields one uniform
// real r, 0 <= r < 1, per call: the platform's Random, a constant, a
// recorded stream. It never allocates, so a dance can draw without touching
// the heap.
#pragma once

#include <memory>
#include <type_traits>

class TRandomSource {
 public:
  // A plain function such as Random.
  TRandomSource(double (*function)()) : object_(nullptr), function_(function), call_(&CallFunction) {}

  // Any callable object; it must outlive this reference.
  template <class TCallable>
    requires(!std::is_same_v<std::remove_cvref_t<TCallable>, TRandomSource> &&
             std::is_invocable_r_v<double, TCallable&>)
  TRandomSource(TCallable& callable)
      : object_(std::addressof(callable)), function_(nullptr), call_(&CallObject<TCallable>) {}

  double operator()() const { return call_(*this); }

 private:
  static double CallFunction(const TRandomSource& self) { return self.function_(); }
  template <class TCallable>
  static double CallObject(const TRandomSource& self) {
    return (*static_cast<TCallable*>(self.object_))();
  }

  void* object_;
  double (*function_)();
  double (*call_)(const TRandomSource&);
};
