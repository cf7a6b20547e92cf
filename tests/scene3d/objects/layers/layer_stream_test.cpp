// SPDX-License-Identifier: MIT
// The layer classes in streams: registration, published properties, and 2D roots written
// as the layer's children and hosted again when read.
#include <gtest/gtest.h>

#include <sstream>

#include "scene3d/objects/layers/qe_layer_registration.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/scene3d/objects/layers/layer_test_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/objects/class_registry.h"

namespace ko {
namespace {

// Both registrations come first so that each class can be created by name when the stream is read
// back; the loop then checks the seven layer classes one by one, and SCOPED_TRACE names the class
// behind any failure.
TEST(LayerStreams, PublishedPropertiesRoundTrip) {
  RegisterScene3DTestClasses();
  RegisterScene3DLayerClasses();
  for (const TkoClassInfo* Class :
       {&TqeBufferLayer::ClassInfo, &TqeCanvasLayer::ClassInfo, &TqeGUICanvasLayer::ClassInfo,
        &TqeObjectLayer::ClassInfo, &TqeGUIObjectLayer::ClassInfo, &TqeMULayer::ClassInfo,
        &TqeScreenMULayer::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST(LayerStreams, RootsAreWrittenAsChildrenAndHostedWhenRead) {
  RegisterScene3DTestClasses();
  RegisterScene3DLayerClasses();
  // TSolidObject is registered as well, because the reader creates the stored root by its class
  // name.
  RegisterClass(TSolidObject::ClassInfo);
  TkoFakeEventLoop Loop;
  const TkoScopedEventLoop Current(Loop);
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(800, 600));
  // The layer starts with no scene and is saved that way; only the copy read back below gets Scene
  // as its host.
  TkoOwned<TqeGUIObjectLayer> Layer(new TqeGUIObjectLayer(nullptr));
  Layer->SetWidth(40);
  Layer->SetHeight(20);
  auto* Root = new TSolidObject(nullptr);
  Root->Color = 0xFF00FF00u;
  Layer->AddObject(Root);
  auto* Hidden = new TSolidObject(nullptr);
  // With Stored off, SaveToStream skips this root, so the copy has one root rather than two.
  Hidden->SetStored(false);
  Layer->AddObject(Hidden);
  std::stringstream Stream;
  Layer->SaveToStream(Stream);

  // The object is created with Scene but is not yet a root; AddRoot must follow before the copy is
  // painted or hosts its objects.
  TqeObject* Read = CreateObjectFromStream(Scene.get(), Stream);
  auto* Copy = dynamic_cast<TqeGUIObjectLayer*>(Read);
  ASSERT_NE(Copy, nullptr);
  Scene->AddRoot(Copy);
  ASSERT_EQ(Copy->GetRootCount(), 1) << "roots not stored are not written";
  TkoObject* CopyRoot = Copy->GetRoot();
  // The root read back points to the copy as its host, so reading hosts it again and does not
  // leave it detached.
  EXPECT_EQ(CopyRoot->GetScene(), static_cast<ImuScene*>(Copy));
  EXPECT_FLOAT_EQ(static_cast<TkoVisualObject*>(CopyRoot)->GetWidth(), 40) << "fitted to the bitmap";

  // Loading ends with a one-shot timer that repaints the whole layer once.
  Copy->BeforePaint();
  // The first Render finds no rectangles, because the repaint timer has not fired yet.
  Copy->Render();
  EXPECT_EQ(Copy->GetUpdateRectsCount(), 0);
  // One tick of the fake loop fires the timer, which adds a single rectangle covering the whole
  // layer.
  Loop.Advance(1);
  EXPECT_EQ(Copy->GetUpdateRectsCount(), 1);
  Loop.Advance(10);
  EXPECT_EQ(Copy->GetUpdateRectsCount(), 1) << "the timer fired once";
}

}  // namespace
}  // namespace ko
