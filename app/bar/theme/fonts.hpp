#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// Registers the font files of one folder for this process (no subfolders); returns the
// names of the files that registered. Files that are no font by name are not tried.
QStringList registerFontFolder(const QString& folder);

// The folder the app's fonts ship in: share/velmora/fonts beside the app's bin folder.
QString bundledFontFolder();

// The families the theme draws with, resolved once fonts are registered: each role's
// family when one is installed or registered, else the system's general (or fixed) font.
class Fonts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString display READ display CONSTANT FINAL)
  Q_PROPERTY(QString text READ text CONSTANT FINAL)
  Q_PROPERTY(QString mono READ mono CONSTANT FINAL)
  // The roles whose own family was found.
  Q_PROPERTY(QStringList available READ available CONSTANT FINAL)
  // Sizes are given in logical pixels; fonts take points at the screen's logical DPI.
  Q_PROPERTY(double pointsPerPixel READ pointsPerPixel CONSTANT FINAL)

 public:
  explicit Fonts(QObject* parent = nullptr);

  QString display() const { return display_; }
  QString text() const { return text_; }
  QString mono() const { return mono_; }
  QStringList available() const { return available_; }
  double pointsPerPixel() const { return pointsPerPixel_; }

 private:
  QString display_, text_, mono_;
  QStringList available_;
  double pointsPerPixel_ = 0.75;
};

}  // namespace velmora::bar
