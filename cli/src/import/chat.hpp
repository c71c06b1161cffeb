#pragma once

#include <string_view>

#include "chat_export/conversation.hpp"
#include "error.hpp"
#include "import/format.hpp"
#include "out.hpp"

namespace velmora::import {

// `velmora import chatgpt|claude EXPORT`: read, select, render, redact, preview, upload.
Result<> chat(const ChatExport& args, chat_export::ChatShape shape, std::string_view api_url, const Out& out);

}  // namespace velmora::import
