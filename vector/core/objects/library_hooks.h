// SPDX-License-Identifier: MIT
// What the 2D core borrows from the layers above it and the services it runs for the whole
// process. The core never names an upper layer's class: each layer fills its hooks when it
// registers, and an unset hook means the layer is not there. Both live in the library
// context (library_context.h), so one FinalizeVectorLibrary clears them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

struct TkoCanvasClass;
struct TkoClassInfo;
class TkoEventLoop;
class TkoFilter;
class TAniThread;
class TkoComponent;
class TkoDesigner;
class TkoBrush;

// Makes a codec of the default class.
using TkoFilterClass = std::unique_ptr<TkoFilter> (*)();
// The bytes of a resource the program embeds ("defaultkostyle"); empty when it has none.
using TkoResourceDataFinder = std::string_view (*)(std::string_view Name);

struct TkoLibraryHooks {
  // The canvas back end every host, layer and bitmap asks for a canvas.
  const TkoCanvasClass* DefaultCanvasClass = nullptr;
  // The codec bitmaps load and save through.
  TkoFilterClass DefaultFilterClass = nullptr;
  // The styled controls' base class: disabled controls take no input, and
  // AddControlsToList collects its descendants. Unset, no object is a control.
  const TkoClassInfo* ControlClass = nullptr;
  // The visual class shown as the text caret; unset, no caret is made.
  const TkoClassInfo* CaretClass = nullptr;
  // The program's embedded resources; unset, it has none (no default style).
  TkoResourceDataFinder FindResourceData = nullptr;
  // The 2D designer hook (designer.h), lent by the design-time layer while it runs; a
  // freed hook reads as none.
  TkoWeakPtr<TkoDesigner> Designer;
  // Makes a new instance of the form Form is (a scene host's owner), owned by the
  // application, or answers nullptr. The application lends it; frames that find their
  // host shown elsewhere ask it for a host of their own.
  std::function<TkoComponent*(TkoComponent* Form)> NewFormInstance;
  // The design layer's brush dialog offering the solid style only, editing Brush; false
  // when cancelled. Colour buttons that do not use the desktop's colour dialog ask it.
  std::function<bool(TkoBrush& Brush)> EditSolidBrush;
};

// A running timer of the timer service (timer.h).
struct TkoPlatformTimerRecord {
  uint32_t Identifier;
  TkoEvent<> Handler;
  // Identifiers belong to the loop that made them: a timer is only ever stopped there.
  TkoEventLoop* Loop;
};

struct TkoLibraryServices {
  TAniThread* AnimationClock = nullptr;  // made by the first animation that starts in a scene
  std::vector<TkoPlatformTimerRecord> PlatformTimers;
  // Set by the first realign that meets an aligned child; trees that never align skip the passes.
  bool AlignmentUsed = false;
};

// True when Class is the control class of the hooks or derives from it.
bool IsControlClass(const TkoClassInfo& Class);

}  // namespace ko
