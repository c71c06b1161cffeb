#include "kit/text/sentence.hpp"

namespace velmora::kit::text {
namespace {

bool endsSentence(QChar c) { return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026'; }

// Closing marks that may follow a sentence's own stop: "(… again.)", "“… again.”".
bool closes(QChar c) { return c == u')' || c == u']' || c == u'"' || c == u'\'' || c == u'\u201D' || c == u'\u2019'; }

}  // namespace

QString asSentence(const QString& text) {
  QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return trimmed;
  qsizetype last = trimmed.size() - 1;
  while (last > 0 && closes(trimmed[last])) --last;
  if (endsSentence(trimmed[last])) return trimmed;
  return trimmed + u'.';
}

}  // namespace velmora::kit::text
