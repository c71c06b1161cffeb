#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What one finished run of a program left: how it ended and what it wrote.
namespace velmora::kit::cli {

struct CLIResult {
  std::int32_t status = 0;  // the exit status, or the signal's number
  QByteArray standardOutput;
  QString standardError;    // decoded as UTF-8 with replacement
  bool signalled = false;   // a signal ended the child: `status` is its number

  bool succeeded() const { return status == 0 && !signalled; }
  // A `logs sync` that found another sync of its ledger running and sent nothing.
  bool foundAnotherSync() const;
  // "<program> exited with status N", or "<program> was ended by signal N".
  QString endText(const QString& program = QStringLiteral("velmora")) const;
  // The program's first error line, else `endText()`.
  QString failureMessage() const;
};

}  // namespace velmora::kit::cli
