/*
 * Builds the page reply by splicing the run token into the embedded HTML, after checks that each
 * end in a 500 with its own message.
 */
#include "view/page.hpp"

#include <string>

#include "text/utf8.hpp"
#include "view/files.hpp"

namespace velmora::view {
namespace {

constexpr std::string_view kEmptyApiTag = R"(<meta name="vl-api" content="" />)";

}  // namespace

Reply page_answer(std::span<const WebFile> files, std::string_view token) {
  const WebFile* page = find_file(files, "brain.html");
  if (page == nullptr) return Reply::text(500, "the embedded page is missing");
  if (!utf8::valid(page->data)) return Reply::text(500, "the embedded page is not UTF-8");
  const auto at = page->data.find(kEmptyApiTag);
  // Searching again from at + 1 finds a second tag; with two, it would be unclear which one the
  // page reads.
  if (at == std::string_view::npos || page->data.find(kEmptyApiTag, at + 1) != std::string_view::npos) {
    return Reply::text(500, "the embedded page has no API meta tag to point");
  }
  std::string body;
  // The new tag is the empty one plus "/" and the token, hence the one extra byte.
  body.reserve(page->data.size() + token.size() + 1);
  body.append(page->data.substr(0, at));
  body.append(R"(<meta name="vl-api" content="/)").append(token).append(R"(" />)");
  body.append(page->data.substr(at + kEmptyApiTag.size()));
  return Reply{200, "text/html; charset=utf-8", std::move(body), std::nullopt};
}

}  // namespace velmora::view
