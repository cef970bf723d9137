#pragma once
// The one way to put a process-wide seam in place for a while. Every seam has a setter that
// installs a value and answers the previous one; ScopedSeam installs its value and puts the
// previous one back when it goes, also when a test fails half way.
//
//   com::ScopedSeam log(com::setCreationLogEnabled, true);
//   com::ScopedSeam seams(ui::setSeams, &recorder);
//   com::ScopedSeam windows(LnsPlugHost::setHostWindowFactory, doubles);
#include <type_traits>
#include <utility>

namespace com {

template <class T>
class ScopedSeam {
public:
  using Setter = T (*)(T);

  ScopedSeam(Setter setter, T value) : setter_(setter), previous_(setter(std::move(value))) {}
  ~ScopedSeam() { setter_(std::move(previous_)); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

  // What was in force before.
  const T& previous() const { return previous_; }

private:
  Setter setter_;
  T previous_;
};

// The setter alone decides the type, so that a derived pointer or a lambda converts to it.
template <class T>
ScopedSeam(T (*)(T), std::type_identity_t<T>) -> ScopedSeam<T>;

}  // namespace com
