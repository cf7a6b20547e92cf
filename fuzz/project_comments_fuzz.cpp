// SPDX-License-Identifier: MIT
// Project files from outside as far as the window takes them: a project that is accepted
// has its comments made into objects, each a text or a picture, or left out and named;
// nothing escapes and nothing is left behind.
#include <cstdint>
#include <string_view>

#include "app/project_file.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/shape_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = (ko::RegisterVectorCoreClasses(), ko::RegisterVectorControlClasses(),
                                  ko::RegisterShapeClasses(), ko::RegisterImageCodec(), true);
  (void)Registered;
  ko::app::TProject Project;
  try {
    Project = ko::app::ParseProject(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const ko::app::EProjectError&) {
    return 0;
  }
  ko::TkoOwned<ko::TkoComponent> Holder(new ko::TkoComponent(nullptr));
  // Each comment is made or left out and named, never both.
  ko::app::TSkippedComments Skipped;
  const size_t Made = ko::app::MakeCommentObjects(Project, *Holder, Skipped).size();
  if (Made + Skipped.Count != Project.Comments.size()) __builtin_trap();
  return 0;
}
