/*
 * Holds a failed API call as a plain value made of a kind, a status and a message. The constructor
 * that takes all three is private, so other code goes through the named factories or `from`, and a
 * status other than 0 can only come with Http.
 */
#pragma once

#include <QtCore/qobjectdefs.h>
#include <QByteArray>
#include <QString>

#include <iosfwd>

namespace velmora::kit::api {

// The one error of the API client; every case carries a user-facing message.
class APIError {
  // Q_ENUM needs the meta-object this declares; a gadget, unlike a QObject, can still be copied
  // and returned by value.
  Q_GADGET

 public:
  enum class Kind { Unauthorized, Forbidden, NotFound, Conflict, Http, Transport, Decoding };
  Q_ENUM(Kind)

  APIError() = default;
  static APIError unauthorized(QString message) { return {Kind::Unauthorized, 0, std::move(message)}; }
  static APIError forbidden(QString message) { return {Kind::Forbidden, 0, std::move(message)}; }
  static APIError notFound(QString message) { return {Kind::NotFound, 0, std::move(message)}; }
  static APIError conflict(QString message) { return {Kind::Conflict, 0, std::move(message)}; }
  static APIError http(int status, QString message) { return {Kind::Http, status, std::move(message)}; }
  static APIError transport(QString message) { return {Kind::Transport, 0, std::move(message)}; }
  static APIError decoding(QString message) { return {Kind::Decoding, 0, std::move(message)}; }

  // The error of a reply outside 200–299: the server's message, scrubbed.
  static APIError from(int status, const QByteArray& body);

  Kind kind() const { return kind_; }
  int status() const { return status_; }  // only `http` has one; 0 otherwise
  const QString& errorDescription() const { return message_; }
  bool isUnauthorized() const { return kind_ == Kind::Unauthorized; }

  // Compares kind, status and message, so the same text under Http 400 and Http 401 makes two
  // different errors.
  friend bool operator==(const APIError&, const APIError&) = default;

 private:
  APIError(Kind kind, int status, QString message) : kind_(kind), status_(status), message_(std::move(message)) {}

  // A default-constructed error is thus a Transport error with an empty message, not a "no error"
  // state.
  Kind kind_ = Kind::Transport;
  int status_ = 0;
  QString message_;
};

const char* kindName(APIError::Kind kind);
std::ostream& operator<<(std::ostream& out, const APIError& error);

}  // namespace velmora::kit::api
