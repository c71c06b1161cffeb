/*
 * Takes a chat import from its arguments to the upload. The date options are checked before the
 * export is read; the parsed conversations are then filtered, planned and put through
 * check_unique_paths. Each stage hands its error straight back, so a failure in any of these
 * leaves no preview and starts no upload.
 */
#include "import/chat.hpp"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "chat_export/parse.hpp"
#include "chat_export/read.hpp"
#include "chat_export/selection.hpp"
#include "import/chat_date.hpp"
#include "import/chat_plan.hpp"
#include "import/unique_paths.hpp"
#include "import/upload.hpp"

namespace velmora::import {
namespace {

Result<chat_export::Selection> selection(const ChatExport& args) {
  chat_export::Selection selection{std::nullopt, std::nullopt, args.keyword, args.id};
  if (args.since) {
    auto since = checked_date("--since", *args.since);
    if (!since) return std::unexpected(since.error());
    selection.since = std::move(*since);
  }
  if (args.until) {
    auto until = checked_date("--until", *args.until);
    if (!until) return std::unexpected(until.error());
    selection.until = std::move(*until);
  }
  return selection;
}

Result<std::vector<chat_export::Conversation>> kept_conversations(const ChatExport& args, chat_export::ChatShape shape,
                                                                   const chat_export::Selection& selection) {
  // Declared outside the block so that it outlives the document's bytes.
  std::vector<chat_export::Conversation> conversations;
  {
    // The document's bytes go as soon as the conversations own their texts.
    auto bytes = chat_export::read_conversations_json(args.export_path);
    if (!bytes) return err(bytes.error());
    auto parsed = chat_export::parse(shape, *bytes);
    if (!parsed) return err(parsed.error());
    conversations = std::move(*parsed);
  }
  // Filtering before planning means that conversations left out are never rendered or redacted.
  std::erase_if(conversations, [&](const auto& c) { return !selection.keeps(c); });
  return conversations;
}

}  // namespace

Result<> chat(const ChatExport& args, chat_export::ChatShape shape, std::string_view api_url, const Out& out) {
  auto chosen = selection(args);
  if (!chosen) return std::unexpected(chosen.error());
  auto kept = kept_conversations(args, shape, *chosen);
  if (!kept) return std::unexpected(kept.error());
  auto plan = plan_chat(std::move(*kept), shape);
  if (!plan) return std::unexpected(plan.error());
  if (auto unique = check_unique_paths(plan->sources); !unique) return unique;

  const Scope scope = scope_for(args.shared);
  // plan_chat leaves the export path and scope word unset. The preview prints the path and the
  // report uses both, so they are filled in before either is made.
  plan->export_path = args.export_path;
  plan->scope_word = scope.word;
  std::fputs(chat_preview(*plan, scope.target).c_str(), stderr);
  std::fflush(stderr);
  // The lambda refers to the local plan, so the road must not be used after this function returns.
  const Road road{plan->sources, scope, args.yes, plan->redacted(),
                  [&](const Outcome& outcome) { return plan->report(outcome); }};
  return upload_plan(road, api_url, out);
}

}  // namespace velmora::import
