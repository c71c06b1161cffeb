/*
 * Runs the loader against a soname that can't be found and against the C library, checking the
 * exact error texts. One binder is used throughout, so its state carries from one bind to the
 * next.
 */
#include "velmora_dynlib/library.hpp"

#include <cstring>

#include <gtest/gtest.h>

namespace velmora_dynlib {
namespace {

TEST(DynamicLibrary, AMissingLibraryIsAnErrorNamingIt) {
  const auto library = Library::open("libvelmora-not-installed.so.0");
  ASSERT_FALSE(library);
  EXPECT_NE(library.error().find("could not load libvelmora-not-installed.so.0"), std::string::npos) << library.error();
}

TEST(DynamicLibrary, BindsFunctionsAndNamesTheFirstMissingOne) {
  const auto library = Library::open("libc.so.6");
  ASSERT_TRUE(library) << library.error();
  decltype(&std::strlen) length = nullptr;
  decltype(&std::strlen) absent = nullptr;
  decltype(&std::strlen) also_absent = nullptr;
  Library::Binder binder(*library);
  binder.bind(length, "strlen");
  // Asked before the missing names are bound, as a miss is never cleared afterwards.
  ASSERT_TRUE(binder.result());
  binder.bind(absent, "velmora_no_such_function");
  // A second miss leaves its slot null too but must not replace the first name in the error.
  binder.bind(also_absent, "velmora_nor_this_one");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(absent, nullptr);
  const auto result = binder.result();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "libc.so.6 has no function velmora_no_such_function (an older version than this program was built for?)");
}

}  // namespace
}  // namespace velmora_dynlib
