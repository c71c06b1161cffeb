#pragma once

#include <QStringView>

#include <optional>

namespace velmora::kit::markdown {

struct ListItem {
  bool ordered = false;
  QStringView text;
};

// The item a raw line opens: "- ", "* " or "+ " for a bullet; one or more numeric
// characters, "." or ")" and a space for a numbered item. None for any other line.
std::optional<ListItem> listItem(QStringView line);

}  // namespace velmora::kit::markdown
