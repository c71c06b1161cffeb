#include "velmora_dynlib/library.hpp"

#include <dlfcn.h>

namespace velmora_dynlib {

std::expected<Library, std::string> Library::open(const char* soname) {
  // Local: the library's symbols stay out of the global scope, where they could stand in
  // for the same names in libraries loaded later.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return std::unexpected(std::string("could not load ") + soname + ": " + (why ? why : "unknown error"));
  }
  return Library(handle, soname);
}

void* Library::address_of(const char* name) const {
  // dlsym on a handle also searches the libraries it pulled in, so one handle serves the
  // dependencies' functions too.
  return ::dlsym(handle_, name);
}

std::expected<void, std::string> Library::Binder::result() const {
  if (missing_.empty()) return {};
  return std::unexpected(std::string(library_.soname_) + " has no function " + missing_ +
                         " (an older version than this program was built for?)");
}

}  // namespace velmora_dynlib
