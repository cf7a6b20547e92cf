// SPDX-License-Identifier: MIT
// The visual object's events: kept in a table made by the first handler set, read and
// written through the published metadata as before.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/visual/visual_object.h"

namespace ko {
namespace {

// Fifteen event slots inline took 1 KB of every visual object, shape and control, though
// most objects handle no event at all: the handlers live out of line now, and this bound
// keeps it so.
static_assert(sizeof(TkoVisualObject) <= 768, "a visual object keeps its event handlers out of line");

std::vector<const TkoPropInfo*> EventProperties(const TkoClassInfo& Class) {
  std::vector<const TkoPropInfo*> Events;
  Class.ForEachProperty([&](const TkoPropInfo& P) {
    if (P.Kind == TkoPropKind::Event) Events.push_back(&P);
  });
  return Events;
}

TEST(VisualEvents, AnObjectWithoutHandlersReadsEveryEventAsUnsetAndWritesNone) {
  TkoOwned<TkoVisualObject> O(new TkoVisualObject(nullptr));
  const std::vector<const TkoPropInfo*> Events = EventProperties(TkoVisualObject::ClassInfo);
  EXPECT_EQ(Events.size(), 15u);
  for (const TkoPropInfo* P : Events) {
    SCOPED_TRACE(P->Name);
    EXPECT_EQ(P->GetEventName(*O), "");
  }
  EXPECT_FALSE(O->GetOnClick());
  EXPECT_FALSE(O->GetOnPaint());
  for (const TkoStreamProperty& P : WriteComponentRecord(*O).Properties) EXPECT_NE(P.Name.rfind("On", 0), 0u) << P.Name;
  // Clearing an event that was never set changes nothing.
  O->SetOnDragLeave(nullptr);
  EXPECT_FALSE(O->GetOnDragLeave());
}

TEST(VisualEvents, HandlersSetThroughTheMetadataFireAndAreWrittenByName) {
  TkoOwned<TkoVisualObject> O(new TkoVisualObject(nullptr));
  std::vector<std::string> Log;
  const TkoClassInfo& Class = TkoVisualObject::ClassInfo;
  EXPECT_TRUE(Class.FindProperty("OnClick")->SetEvent(
      *O, std::any(TkoNotifyEvent([&](TkoPersistent*) { Log.push_back("click"); }).WithName("Clicked"))));
  EXPECT_TRUE(
      Class.FindProperty("OnMouseDown")
          ->SetEvent(*O, std::any(TkoMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float X, float) {
                                    Log.push_back("down " + std::to_string(int(X)));
                                  }).WithName("Pressed"))));
  // A handler of another type is refused, and the slot stays unset.
  EXPECT_FALSE(Class.FindProperty("OnKeyDown")->SetEvent(*O, std::any(TkoNotifyEvent([](TkoPersistent*) {}))));
  EXPECT_FALSE(O->GetOnKeyDown());

  O->Click();
  O->MouseDown(TkoMouseButton::mbLeft, {}, 7, 3);
  EXPECT_EQ(Log, (std::vector<std::string>{"click", "down 7"}));
  EXPECT_EQ(Class.FindProperty("OnClick")->GetEventName(*O), "Clicked");
  EXPECT_EQ(Class.FindProperty("OnMouseUp")->GetEventName(*O), "");

  std::vector<std::pair<std::string, std::string>> Written;
  for (const TkoStreamProperty& P : WriteComponentRecord(*O).Properties)
    if (P.Name.rfind("On", 0) == 0) Written.emplace_back(P.Name, P.Value.Bytes);
  EXPECT_EQ(Written,
            (std::vector<std::pair<std::string, std::string>>{{"OnMouseDown", "Pressed"}, {"OnClick", "Clicked"}}));

  // Unset again, the handler no longer fires.
  O->SetOnClick(nullptr);
  O->Click();
  EXPECT_EQ(Log.size(), 2u);
}

}  // namespace
}  // namespace ko
