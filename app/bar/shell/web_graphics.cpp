#include "shell/web_graphics.hpp"

#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's own setter of the context QOpenGLContext::globalShareContext() returns: exported by
// Qt GUI for the web engine, declared only in its private headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace velmora::bar {

void shareGraphicsWithWebViews() {
  if (QOpenGLContext::globalShareContext() || !qGuiApp) return;
  // Owned by the application, so it outlives the web engine's shutdown.
  auto* context = new QOpenGLContext(qGuiApp);
  // Shared even when it cannot be made (no OpenGL here, as offscreen): the web engine reads
  // its format to choose software drawing, and expects a context either way.
  context->create();
  qt_gl_set_global_share_context(context);
  QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

}  // namespace velmora::bar
