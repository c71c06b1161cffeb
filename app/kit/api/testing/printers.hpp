/*
 * Prints Qt strings and byte arrays as text, from the global namespace where those types live, so
 * that GoogleTest finds the functions by argument-dependent lookup.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable Qt texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }
