#pragma once

#include <expected>
#include <string>

namespace velmora_dynlib {

// A shared library opened by its soname, kept open for the life of the process: the
// function pointers taken from it must never dangle.
class Library {
 public:
  // The library and everything it needs, or what the loader said went wrong.
  static std::expected<Library, std::string> open(const char* soname);

  // Fills a table of function pointers one entry at a time; the first name not found is
  // kept, so one check after the last entry covers the whole table.
  class Binder {
   public:
    explicit Binder(const Library& library) : library_(library) {}

    template <class Function>
    void bind(Function& slot, const char* name) {
      slot = reinterpret_cast<Function>(library_.address_of(name));
      if (slot == nullptr && missing_.empty()) missing_ = name;
    }

    // Empty when every entry was found, else the error to report.
    [[nodiscard]] std::expected<void, std::string> result() const;

   private:
    const Library& library_;
    std::string missing_;
  };

 private:
  Library(void* handle, const char* soname) : handle_(handle), soname_(soname) {}
  void* address_of(const char* name) const;

  void* handle_;
  const char* soname_;
};

// Opens `soname` and fills a table of its functions with `bind_all(table, binder)`; the
// table, or why the library or one of its functions could not be had.
template <class Table, class BindAll>
std::expected<Table, std::string> load_table(const char* soname, BindAll bind_all) {
  auto library = Library::open(soname);
  if (!library) return std::unexpected(library.error());
  Table table{};
  Library::Binder binder(*library);
  bind_all(table, binder);
  if (auto bound = binder.result(); !bound) return std::unexpected(bound.error());
  return table;
}

}  // namespace velmora_dynlib
