// SPDX-License-Identifier: MIT
// TkoEvent: the library's event (method pointer) type. It holds the handler, the
// handler's name as component streams store it, and the identity of the handler's
// code, so "the same method of another object" can be told from "another method".
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace ko {

class TkoPersistent;

namespace detail {
// One distinct address per bound member function: the identity of its code.
template <auto Method>
inline constexpr char MethodCodeTag = 0;
}  // namespace detail

template <class... Args>
class TkoEvent {
 public:
  using Handler = std::function<void(Args...)>;

  TkoEvent() = default;
  TkoEvent(std::nullptr_t) {}
  // An anonymous handler: its code identity is unknown, so it equals no other handler.
  TkoEvent(Handler Fn) : Fn_(std::move(Fn)) {}
  TkoEvent(Handler Fn, const void* Code, std::string Name = {})
      : Fn_(std::move(Fn)), Code_(Code), Name_(std::move(Name)) {}

  // Binds a member function to an object; every binding of one method shares its Code.
  template <auto Method, class T>
  static TkoEvent Bind(T* Object, std::string Name = {}) {
    return TkoEvent([Object](Args... A) { (Object->*Method)(std::forward<Args>(A)...); },
                    &detail::MethodCodeTag<Method>, std::move(Name));
  }

  explicit operator bool() const { return static_cast<bool>(Fn_); }
  // True when nothing is set: no handler, no code identity, no name.
  bool Empty() const { return !Fn_ && Code_ == nullptr && Name_.empty(); }
  void operator()(Args... A) const {
    if (Fn_) Fn_(std::forward<Args>(A)...);
  }

  // The same handler under the name streams store it by.
  TkoEvent WithName(std::string NewName) const {
    TkoEvent E = *this;
    E.Name_ = std::move(NewName);
    return E;
  }

  const void* Code() const { return Code_; }
  const std::string& Name() const { return Name_; }

  // True when both are unset, or both run the same code (the bound object may differ).
  bool SameCode(const TkoEvent& Other) const {
    if (!Fn_ || !Other.Fn_) return !Fn_ && !Other.Fn_;
    return Code_ != nullptr && Code_ == Other.Code_;
  }

 private:
  Handler Fn_;
  const void* Code_ = nullptr;
  std::string Name_;
};

using TkoNotifyEvent = TkoEvent<TkoPersistent*>;

// Fires a copy of the handler: the handler may free the object that holds the event.
template <class E, class... A>
void FireEvent(const E& Event, A&&... Args) {
  if (!Event) return;
  const E Handler = Event;
  Handler(std::forward<A>(Args)...);
}

// The unset event of type E, for getters of events kept in a table made on first use.
template <class E>
const E& UnsetEvent() {
  static const E Unset;
  return Unset;
}

}  // namespace ko
