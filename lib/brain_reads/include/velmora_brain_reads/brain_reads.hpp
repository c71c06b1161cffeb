#pragma once

#include <string_view>

// Which API reads the brain page may have forwarded with the user's token. Plain
// functions of the raw (never decoded) path and query, so that any forwarder can ask.
namespace velmora_brain_reads {

// Whether a redirect may carry this non-empty query: at most 1,024 bytes of letters,
// digits and "%&*+-.=_~".
bool plain_query(std::string_view query);

// Whether `slug` names one page: letters, digits and "%-._~", well-formed escapes, and
// once decoded neither "." nor ".." nor holding "/", "\", "?", "#" or a control byte.
bool page_slug(std::string_view slug);

// Whether `path` (beginning "/v1") with `query` (the text after the first "?", possibly
// empty) is one of the five reads the page may make, with only their query keys.
bool may_forward(std::string_view path, std::string_view query);

}  // namespace velmora_brain_reads
