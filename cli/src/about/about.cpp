/*
 * Serialises the stack document first, so a load or render failure returns before anything is
 * written; the aligned text is built only inside the callback handed to `out`.
 */
#include "about/about.hpp"

#include <fmt/format.h>

#include <cstdio>

#include <nlohmann/json.hpp>
#include <velmora_stack/stack.hpp>

namespace velmora::about {

Result<> run(const Out& out) {
  const auto& stack = velmora_stack::stack();
  if (!stack) return err(stack.error());
  auto value = velmora_stack::serialise(*stack);
  if (!value) return err(fmt::format("could not render the stack: {}", value.error()));
  out.json_or(*value, [&] {
    const std::string text = stack->text();
    std::fwrite(text.data(), 1, text.size(), stdout);
  });
  return {};
}

}  // namespace velmora::about
