#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// The human text of each knowledge command's reply. Members are read by the rule of
// `velmora::text`: a missing or non-string member reads as "".
namespace velmora::knowledge {

struct AnswerText {
  std::string out;
  std::string warning;  // for standard error; empty when the answer has citations
};

AnswerText render_answer(const nlohmann::json& reply);
std::string render_search(const nlohmann::json& reply);
std::string render_note(const nlohmann::json& reply);
std::string render_page(const nlohmann::json& reply);
std::string render_sources(const nlohmann::json& reply);
std::string render_projects(const nlohmann::json& reply);
std::string render_published(const nlohmann::json& pages_reply);
// `reply` with "url" set when the page's address is known.
std::string render_security_page(const nlohmann::json& reply, bool address_known);

}  // namespace velmora::knowledge
