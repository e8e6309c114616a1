// Restore-on-exit: a step that must follow another one whether the code in
// between returns or throws is written once, next to the step it undoes.
#pragma once

#include <utility>

namespace lumov {

// Runs the routine when the scope ends, unless dismissed.
template <class F>
class [[nodiscard]] TScopeGuard {
 public:
  explicit TScopeGuard(F undo) : undo_(std::move(undo)) {}
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  ~TScopeGuard() {
    if (active_) undo_();
  }
  // The work succeeded and is to be kept: the routine does not run.
  void Dismiss() { active_ = false; }

 private:
  F undo_;
  bool active_ = true;
};

// Sets a variable for the scope and gives it back its earlier value after.
template <class T>
class [[nodiscard]] TScopedValue {
 public:
  TScopedValue(T& variable, T value) : variable_(variable), saved_(std::move(variable)) {
    variable_ = std::move(value);
  }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;
  ~TScopedValue() { variable_ = std::move(saved_); }

 private:
  T& variable_;
  T saved_;
};

}  // namespace lumov
