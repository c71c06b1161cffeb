#pragma once

#include <span>
#include <string_view>

// The web files the viewer serves, compiled into the program when it is built.
namespace velmora::view {

struct WebFile {
  std::string_view name;  // relative to the page's folder, "/" between parts
  std::string_view data;
};

// Every file, sorted by the bytes of their names.
std::span<const WebFile> web_files();

// The Content-Security-Policy of the page, allowing its one inline script by digest.
std::string_view page_security_policy();

}  // namespace velmora::view
