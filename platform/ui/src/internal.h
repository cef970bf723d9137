#pragma once
// Helpers shared by the sources of the window layer.
#include <string>
#include <string_view>

#include <QString>
#include <Qt>

#include <QPixmap>

#include "com/object.h"

class QObject;
class QWidget;

namespace ui {

Qt::CursorShape cursorShape(int pointer);

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

// The pixmap of a bitmap or icon resource (res::Picture); null for anything else.
QPixmap pixmapOf(const com::Ptr<com::Object>& picture);

// Deletes a Qt object now, or later when a handler may be on the stack.
void destroyObject(QObject* object);

// Delivers a resize that Qt holds back while the widget is hidden, so that a control's Resize
// runs before the call that sized it returns, as in VB.
void sendPendingResize(QWidget* widget);

// Saves the picture of a form that has unloaded into the pictures folder, when there is one
// (PicturesFolder); a failure is said on standard error and never stops the unload.
void SaveUnloadPicture(const QPixmap& picture, const std::string& formName);

}  // namespace ui
