#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The few rules of freedesktop desktop entry files the autostart entry needs: how an Exec
// line quotes its arguments, how a value escapes, and reading the main group back.
namespace velmora::kit::platform {

// One argument as an Exec line writes it: quoted when it holds a reserved character, with
// `"`, `` ` ``, `$` and `\` escaped inside the quotes, and `%` doubled (field codes).
QString execArgument(const QString& argument);
// The Exec key's value for these arguments, with the value escapes (`\\`, `\n`, …) applied.
QString execValue(const QStringList& arguments);
// The arguments of an Exec value as written in the file; none when its quoting is broken.
std::optional<QStringList> execArguments(const QString& value);

// The keys of the "[Desktop Entry]" group with their values as written (Exec's goes to
// `execArguments`); comments and other groups skipped, the first of a repeated key kept.
QHash<QString, QString> desktopEntryKeys(const QByteArray& file);

}  // namespace velmora::kit::platform
