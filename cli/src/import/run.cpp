/*
 * Picks the import routine by the alternative the format holds; both chat exports share one
 * routine and differ in the shape passed.
 */
#include "import/run.hpp"

#include "import/chat.hpp"
#include "import/markdown.hpp"

namespace velmora::import {

Result<> run(const Format& format, std::string_view api_url, const Out& out) {
  if (const auto* md = std::get_if<Markdown>(&format)) return markdown(*md, api_url, out);
  if (const auto* gpt = std::get_if<ChatGpt>(&format)) return chat(gpt->args, chat_export::ChatShape::ChatGpt, api_url, out);
  // std::get throws on any other alternative, so a new format needs its own branch before this
  // line.
  return chat(std::get<Claude>(format).args, chat_export::ChatShape::Claude, api_url, out);
}

}  // namespace velmora::import
