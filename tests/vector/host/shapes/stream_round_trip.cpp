// SPDX-License-Identifier: MIT
#include "tests/vector/host/shapes/stream_round_trip.h"

#include <gtest/gtest.h>

#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko::shapes_test {

void ExpectStreamRoundTrip(TkoComponent& Changed) {
  const TkoClassInfo& Class = Changed.GetClassInfo();
  // ASSERT_TRUE leaves this function on failure, because without Create no fresh instance could be
  // read into.
  ASSERT_TRUE(Class.Create) << Class.Name << " cannot be created by name";
  // The record is written once; both forms then carry the same record.
  const TkoStreamComponent Record = WriteComponentRecord(Changed);
  for (const bool Text : {false, true}) {
    SCOPED_TRACE(Text ? "text form" : "binary form");
    const TkoStreamComponent Back = Text ? ReadTextComponentStream(WriteTextComponentStream(Record))
                                         : ReadBinaryComponentStream(WriteBinaryComponentStream(Record));
    TkoOwned<TkoComponent> Read(Class.Create(nullptr));
    TkoObjectReader({}).ReadRoot(*Read, Back);
    // Object, collection, event and component properties are skipped, as are those Changed does
    // not store. Only stored value properties are compared, each labelled with its name.
    Class.ForEachProperty([&](const TkoPropInfo& P) {
      if (P.Kind == TkoPropKind::Object || P.Kind == TkoPropKind::Collection || P.Kind == TkoPropKind::Event ||
          P.Kind == TkoPropKind::Component || !P.IsStored(Changed))
        return;
      EXPECT_EQ(P.Get(*Read), P.Get(Changed)) << P.Name;
    });
  }
}

}  // namespace ko::shapes_test
