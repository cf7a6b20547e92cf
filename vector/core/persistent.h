// SPDX-License-Identifier: MIT
// TkoPersistent: the root of every library class that can be assigned from another
// object and (once the object model registers it) streamed. Lists, value objects and
// the object tree derive from it.
#pragma once

#include <string_view>

namespace ko {

class TkoPersistent {
 public:
  TkoPersistent() = default;
  TkoPersistent(const TkoPersistent&) = delete;
  TkoPersistent& operator=(const TkoPersistent&) = delete;
  virtual ~TkoPersistent() = default;

  virtual std::string_view ClassName() const { return "TkoPersistent"; }

  // The one way an object dies: BeforeDestruction runs while the object is still
  // whole (overrides still reached), then it is deleted. Free on nullptr does nothing.
  static void Free(TkoPersistent* Object);

  // Copies Source into this object. The base asks Source to assign itself to this
  // object, and fails with EConvertError when neither side knows the other.
  virtual void Assign(const TkoPersistent& Source);

 protected:
  // Unlinking work that needs virtual calls: leaving parents, lists and observers.
  virtual void BeforeDestruction() {}
  virtual void AssignTo(TkoPersistent& Target) const;
};

}  // namespace ko
