#pragma once
// What the client and the server side share: names on the bus and the conversion of values.
#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

#include "com/variant.h"

namespace ipc::detail {

inline const QString kClassObjectPath = QStringLiteral("/org/lonplug/ClassObject");
inline const QString kClassInterface = QStringLiteral("org.lonplug.ClassObject");
inline const QString kObjectsPath = QStringLiteral("/org/lonplug/objects");
inline const QString kComError = QStringLiteral("org.lonplug.ComError");

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

// A value as the contract's type t (b n i s), by VB's conversions (13, 6 on failure).
QVariant toWire(const com::Variant& v, char t);
// A received value as a Variant of the contract's type t; false when it is not of that type.
bool fromWire(const QVariant& q, char t, com::Variant& out);

}  // namespace ipc::detail
