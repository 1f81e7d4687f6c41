// What the room's libraries opened with dlopen share: the library opened by its soname, or why
// not, and each function looked up in it.
#pragma once

#include <dlfcn.h>

#include <string>

namespace dl_library {

// The library's handle, or null with what dlopen said in why.
inline void* Open(const char* soname, std::string& why) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = error ? error : soname;
  }
  return library;
}

template <class TFunction>
bool Find(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace dl_library
