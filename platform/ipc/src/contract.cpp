/*
 * Turns an introspection XML document into a Contract and converts single values between
 * com::Variant and QVariant by a one-letter contract type. The parser walks the elements in order
 * and tracks the interface it is in and the method it is in. Only the first non-standard interface
 * counts, and `fail` is called for a second one. A method's `arg` elements add to its input types,
 * or set its one result type.
 */
#include <QXmlStreamReader>

#include "internal.h"
#include "ipc/ipc.h"

namespace ipc {

using detail::qs;
using detail::ss;

// A linear search that returns the first method of that name, or nullptr when none matches.
const ContractMethod* Contract::find(std::string_view name) const {
  for (const auto& m : methods)
    if (m.name == name) return &m;
  return nullptr;
}

Contract ParseContract(std::string_view xml) {
  auto fail = [](const std::string& why) { com::Raise(com::vbErrInvalidCall, "contract: " + why); };
  Contract c;
  QXmlStreamReader r(qs(xml));
  ContractMethod* method = nullptr;
  bool inOurs = false;
  while (!r.atEnd()) {
    auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const auto name = r.name();
      const auto attrs = r.attributes();
      if (name == QLatin1String("interface")) {
        QString iface = attrs.value("name").toString();
        // The standard interfaces an introspection adds are not the class's.
        inOurs = !iface.startsWith(QLatin1String("org.freedesktop.DBus."));
        if (inOurs) {
          if (!c.interfaceName.empty()) fail("more than one interface");
          c.interfaceName = ss(iface);
          if (c.interfaceName.empty()) fail("an interface without a name");
        }
      } else if (inOurs && name == QLatin1String("method")) {
        c.methods.push_back({ss(attrs.value("name").toString()), {}, 0});
        // An `arg` attaches only to the method pushed last, so this pointer need only stay valid
        // until the next push_back.
        method = &c.methods.back();
        if (method->name.empty()) fail("a method without a name");
      } else if (inOurs && method && name == QLatin1String("arg")) {
        const QString type = attrs.value("type").toString();
        // The type must be exactly one of the four letters: "ai" (too long), "o" (not listed) and
        // an empty type all fail.
        if (type.size() != 1 || !QStringLiteral("bnis").contains(type))
          fail("method " + method->name + ": type \"" + ss(type) + "\" is not one of b, n, i, s");
        const char t = static_cast<char>(type[0].toLatin1());
        if (attrs.value("direction") == QLatin1String("out")) {
          // `out` starts at 0, so a second out arg is refused.
          if (method->out) fail("method " + method->name + " has more than one result");
          method->out = t;
        } else {
          method->in.push_back(t);
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      // An `arg` after `</method>` finds `method` null and is ignored.
      if (r.name() == QLatin1String("method")) method = nullptr;
      if (r.name() == QLatin1String("interface")) inOurs = false;
    }
  }
  // Reader errors are checked only once the loop has ended, because `atEnd()` also turns true when
  // the reader hits an error.
  if (r.hasError()) fail(ss(r.errorString()));
  if (c.interfaceName.empty()) fail("no interface");
  return c;
}

namespace detail {

QVariant toWire(const com::Variant& v, char t) {
  switch (t) {
    case 'b': return QVariant(v.toBool());
    case 'n': return QVariant::fromValue(static_cast<short>(v.toInteger()));
    case 'i': return QVariant::fromValue(static_cast<int>(v.toLong()));
    default: return QVariant(qs(v.toString()));
  }
}

bool fromWire(const QVariant& q, char t, com::Variant& out) {
  // The wire type must match exactly. For example, an Int that arrives where 'n' is expected is
  // refused rather than narrowed.
  const auto id = q.metaType().id();
  switch (t) {
    case 'b':
      if (id != QMetaType::Bool) return false;
      out = com::Variant(q.toBool());
      return true;
    case 'n':
      if (id != QMetaType::Short) return false;
      out = com::Variant(static_cast<std::int16_t>(q.value<short>()));
      return true;
    case 'i':
      if (id != QMetaType::Int) return false;
      out = com::Variant(static_cast<std::int32_t>(q.toInt()));
      return true;
    case 's':
      if (id != QMetaType::QString) return false;
      out = com::Variant(ss(q.toString()));
      return true;
  }
  // Any letter other than b, n, i or s is reported as a mismatch.
  return false;
}

}  // namespace detail
}  // namespace ipc
