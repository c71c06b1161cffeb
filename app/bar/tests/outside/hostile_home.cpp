/*
 * Builds the folder tree the whole-app test runs against. Preparing it first fixes the outside
 * text for the given port, then copies each template answer with its placeholders filled in, then
 * writes a home folder holding settings, a link to the program and one session log. Both writers
 * read that text, so it has to be set before them. The process environment changes last, after all
 * the writing has succeeded.
 */
#include "hostile_home.hpp"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "whole_app.hpp"

namespace velmora::bar::testing {
namespace {

// `text` as it stands between the quotes of a JSON string.
QString jsonEscaped(const QString& text) {
  // JSON needs an array or object at the top, so the text goes in as the one element of an array.
  // Compact output is then `["R&D"]`, 7 bytes, and dropping two at each end leaves `R&D`. A quote
  // inside comes back as `\"`.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(2, array.size() - 4));
}

// Compact output has no line breaks of its own, so the one added here ends the record: one object
// per line.
QByteArray claudeLine(const QJsonObject& line) { return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n'; }

}  // namespace

bool HostileHome::prepare(quint16 port, const QString& templates, const QString& cli) {
  text_ = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:%1/outside.png\">R&D").arg(port);
  const QString home = folder_.filePath(QStringLiteral("home"));
  // The first failure ends the chain, so a false return leaves the environment as it was.
  if (!folder_.isValid() || !writeFixtures(templates) || !writeHome(home, cli)) return false;
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
  qputenv("VELMORA_NO_KEYCHAIN", "1");
  return true;
}

bool HostileHome::writeFixtures(const QString& templates) const {
  const QString once = jsonEscaped(text_);
  // For JSON carried as a string inside other JSON, which is parsed twice. One `"` is `\"` in
  // `once` and `\\\"` here.
  const QString twice = jsonEscaped(once);
  const QDir from(templates);
  for (const QString& name : from.entryList(QDir::Files)) {
    QFile file(from.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString answer = QString::fromUtf8(file.readAll());
    // Neither placeholder contains the other, so the order of the two replacements does not
    // matter.
    answer.replace(QStringLiteral("@HOSTILE_IN_BODY@"), twice).replace(QStringLiteral("@HOSTILE@"), once);
    if (!writeFile(QDir(fixtures()).filePath(name), answer.toUtf8())) return false;
  }
  return true;
}

bool HostileHome::writeHome(const QString& home, const QString& cli) const {
  const QDir dir(home);
  // Syncing and update checks stay off: the run reads, it never sends.
  const QByteArray settings = "[General]\npaused=true\nliveSync=false\nautoSync=false\nupdates.autoCheck=false\n";
  if (!writeFile(dir.filePath(QStringLiteral(".config/Velmora/VelmoraBar.conf")), settings)) return false;
  // The link cannot create its parent folders, so they are made first. It also fails if something
  // already has that name.
  if (!dir.mkpath(QStringLiteral(".local/bin")) ||
      !QFile::link(cli, dir.filePath(QStringLiteral(".local/bin/velmora"))))
    return false;

  // One agent session in a folder whose name is markup, its branch and words the whole text.
  const QString work = dir.filePath(QStringLiteral("work/") + name());
  // The name holds no slash, so this makes one folder under work, not a deeper path.
  if (!dir.mkpath(work)) return false;
  QString dashed = work;
  // The session's folder is named by its whole working path with dashes for slashes: /tmp/h/work
  // becomes -tmp-h-work.
  dashed.replace(u'/', u'-');
  const QJsonObject user{{"type", "user"},       {"sessionId", "s-1"}, {"cwd", work},
                         {"gitBranch", text_},   {"uuid", "u1"},       {"timestamp", "2026-12-16T09:12:00.000Z"},
                         {"message", QJsonObject{{"role", "user"}, {"content", text_}}}};
  // Joined to the user's line by `parentUuid` u1 and the same session id, and stamped 30 seconds
  // later.
  const QJsonObject answer{
      {"type", "assistant"}, {"sessionId", "s-1"},  {"cwd", work},  {"gitBranch", text_},
      {"uuid", "u2"},        {"parentUuid", "u1"},  {"timestamp", "2026-12-16T09:12:30.000Z"},
      {"requestId", "r1"},
      {"message", QJsonObject{{"model", text_},
                              {"id", "m1"},
                              {"type", "message"},
                              {"role", "assistant"},
                              {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text_}}}},
                              {"usage", QJsonObject{{"input_tokens", 3}, {"output_tokens", 7}}}}}};
  return writeFile(dir.filePath(QStringLiteral(".claude/projects/") + dashed + QStringLiteral("/s-1.jsonl")),
                   claudeLine(user) + claudeLine(answer));
}

}  // namespace velmora::bar::testing
