// Restore-on-exit: a step that must follow another one whether the code in
// between returns or throws is written once, next to the step it undoes.
#pragma once

#include <exception>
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

// Runs the routine only when the scope is left by an exception (the
// exception goes on afterwards).
template <class F>
class [[nodiscard]] TFailureGuard {
 public:
  explicit TFailureGuard(F undo) : undo_(std::move(undo)), pending_(std::uncaught_exceptions()) {}
  TFailureGuard(const TFailureGuard&) = delete;
  TFailureGuard& operator=(const TFailureGuard&) = delete;
  ~TFailureGuard() {
    if (std::uncaught_exceptions() > pending_) undo_();
  }

 private:
  F undo_;
  int pending_;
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
