// MakeUninitialized: an owned array left unfilled, for buffers written before
// they are read; since not every standard library we build with has the standard one.
#pragma once

#include <cstddef>
#include <memory>

// Like std::make_unique_for_overwrite<T[]>, which older standard libraries lack.
template <class T>
std::unique_ptr<T[]> MakeUninitialized(std::size_t count) {
  // Default-initialised elements: for the plain integers this is used on, no fill.
  return std::unique_ptr<T[]>(new T[count]);
}
