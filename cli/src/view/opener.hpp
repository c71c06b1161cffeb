#pragma once

#include <string_view>

namespace velmora::view {

// Opens `url` in the user's browser with xdg-open and does not wait for it. Other local
// users can read a program's arguments, so the opener gets the path of a file only the
// user can read, which sends the browser on to the URL and is removed a little later.
// True when the opener could be started.
bool open_browser(std::string_view url);

}  // namespace velmora::view
