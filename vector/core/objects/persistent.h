// SPDX-License-Identifier: MIT
// TkoPersistent: the root of every library class that publishes properties, can be
// assigned from another object and streamed. Lists, value objects, components and the
// object tree derive from it. Each class states its metadata in a static ClassInfo.
#pragma once

#include <memory>
#include <string_view>

namespace ko {

struct TkoClassInfo;
class TkoFiler;

class TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  virtual const TkoClassInfo& GetClassInfo() const;
  std::string_view ClassName() const;

  TkoPersistent() = default;
  TkoPersistent(const TkoPersistent&) = delete;
  TkoPersistent& operator=(const TkoPersistent&) = delete;
  virtual ~TkoPersistent();

  // The one way an object dies: it is marked dead (weak references and alive guards
  // see it at once), BeforeDestruction runs while the object is still whole (overrides
  // still reached), then it is deleted. The freeing is one change of place (TkoTreeMove):
  // what the trees it breaks up have to tell objects that live on waits until it is over.
  // Free on nullptr does nothing.
  static void Free(TkoPersistent* Object);
  // True from the moment the object starts to be freed; asking allocates nothing.
  bool IsDying() const { return Dying_; }

  // Copies Source into this object. The base asks Source to assign itself to this
  // object, and fails with EConvertError when neither side knows the other.
  virtual void Assign(const TkoPersistent& Source);

  // Declares the data properties ("Rect", "Path", "strings", …): named stream values
  // that are not published properties. The base declares none.
  virtual void DefineProperties(TkoFiler& Filer);

  // Shared with weak references and alive guards; false once the object is dying.
  std::shared_ptr<const bool> AliveToken() const;

 protected:
  // Unlinking work that needs virtual calls: leaving parents, lists and observers.
  virtual void BeforeDestruction() {}
  virtual void AssignTo(TkoPersistent& Target) const;

 protected:
  // Makes weak references and alive guards read "dead"; Free and the destructor call it,
  // and a destructor that fires events calls it first.
  void MarkDead();

 private:
  mutable std::shared_ptr<bool> Alive_;  // made on first AliveToken()
  bool Dying_ = false;
};

// Owns a library object and frees it the one way objects die.
struct TkoFreeDeleter {
  void operator()(TkoPersistent* Object) const { TkoPersistent::Free(Object); }
};
template <class T>
using TkoOwned = std::unique_ptr<T, TkoFreeDeleter>;

// A reference that reads nullptr once its object is freed.
template <class T>
class TkoWeakPtr {
 public:
  TkoWeakPtr() = default;
  TkoWeakPtr(T* Object) : Object_(Object), Alive_(Object ? Object->AliveToken() : nullptr) {}
  T* get() const { return Alive_ && *Alive_ ? Object_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when both refer to the same live object, or both to none.
  bool operator==(const T* Other) const { return get() == Other; }

 private:
  T* Object_ = nullptr;
  std::shared_ptr<const bool> Alive_;
};

// A call of Method on Object that does nothing once Object is freed: for handlers that
// may outlive the object, such as the items of a menu it shows. A result is dropped.
template <class T, class R>
auto WeakMethod(T* Object, R (T::*Method)()) {
  return [Self = TkoWeakPtr<T>(Object), Method] {
    if (T* Live = Self.get()) (Live->*Method)();
  };
}

// Checks, after firing an event, that the object that fired it still lives.
class TkoAliveGuard {
 public:
  explicit TkoAliveGuard(const TkoPersistent* Object) : Alive_(Object->AliveToken()) {}
  bool Alive() const { return *Alive_; }
  explicit operator bool() const { return *Alive_; }

 private:
  std::shared_ptr<const bool> Alive_;
};

// Raises Object's re-entrance flag Flag while the scope lives and lowers it when the
// scope ends, also while an exception unwinds (a layout that ran out of memory must not
// leave its object never laid out again); nothing once Object is freed.
class TkoFlagScope {
 public:
  TkoFlagScope(bool& Flag, const TkoPersistent* Object) : Flag_(Flag), Alive_(Object) { Flag_ = true; }
  ~TkoFlagScope() {
    if (Alive_) Flag_ = false;
  }
  TkoFlagScope(const TkoFlagScope&) = delete;
  TkoFlagScope& operator=(const TkoFlagScope&) = delete;

 private:
  bool& Flag_;
  TkoAliveGuard Alive_;
};

}  // namespace ko
