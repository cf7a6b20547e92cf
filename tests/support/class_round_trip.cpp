// SPDX-License-Identifier: MIT
#include "tests/support/class_round_trip.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vector/core/objects/component.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {
namespace {

const TkoStreamValue* Find(const TkoStreamComponent& R, const std::string& Name) {
  for (const TkoStreamProperty& P : R.Properties)
    if (P.Name == Name) return &P.Value;
  return nullptr;
}

// Gives P a value other than its current one; false for kinds this check leaves alone.
bool Change(const TkoPropInfo& P, TkoPersistent& O) {
  const TkoPropValue V = P.Get(O);
  switch (P.Kind) {
    case TkoPropKind::Boolean:
      P.Set(O, int64_t{std::get<int64_t>(V) == 0});
      return true;
    case TkoPropKind::Integer:
      P.Set(O, std::get<int64_t>(V) == P.Max ? P.Max - 1 : std::get<int64_t>(V) + 1);
      return true;
    case TkoPropKind::Enumeration:
      P.Set(O, static_cast<int64_t>((std::get<int64_t>(V) + 1) % static_cast<int64_t>(P.EnumNames.size())));
      return true;
    case TkoPropKind::Set:
      P.Set(O, std::get<int64_t>(V) ^ 1);
      return true;
    case TkoPropKind::Float:
      P.Set(O, std::get<double>(V) + 1.5);
      return true;
    case TkoPropKind::String:
      P.Set(O, std::string("x"));
      return true;
    case TkoPropKind::WideString:
      P.Set(O, std::u16string(u"\u00E9"));
      return true;
    default:
      return false;
  }
}

bool Compared(const TkoPropInfo& P) {
  return P.Kind != TkoPropKind::Object && P.Kind != TkoPropKind::Collection && P.Kind != TkoPropKind::Event &&
         P.Kind != TkoPropKind::Component;
}

}  // namespace

void ExpectPublishedPropertiesRoundTrip(const TkoClassInfo& Class) {
  if (!Class.Create) return;
  TkoOwned<TkoComponent> Fresh(Class.Create(nullptr));
  // A fresh object writes only what differs from its declared defaults, and what has
  // none: such properties are written always. What a class defines for itself beyond its
  // published properties (a host's design settings) is its own to write.
  for (const TkoStreamProperty& Written : WriteComponentRecord(*Fresh).Properties) {
    const TkoPropInfo* P = Class.FindProperty(Written.Name);
    if (P) {
      EXPECT_FALSE(P->Default) << Written.Name << " is written by a fresh object, though it has a default";
    }
  }

  TkoOwned<TkoComponent> Changed(Class.Create(nullptr));
  std::vector<std::pair<const TkoPropInfo*, TkoPropValue>> ChangedFrom;
  Class.ForEachProperty([&](const TkoPropInfo& P) {
    if (!P.Set || !P.IsStored(*Changed)) return;
    TkoPropValue Before = P.Get(*Changed);
    if (Change(P, *Changed) && !(P.Get(*Changed) == Before)) ChangedFrom.emplace_back(&P, std::move(Before));
  });
  const TkoStreamComponent Record = WriteComponentRecord(*Changed);
  // A value that a later change derived back to where it was (Columns from ItemWidth)
  // need not be written.
  for (const auto& [P, Before] : ChangedFrom) {
    if (!(P->Get(*Changed) == Before)) {
      EXPECT_NE(Find(Record, P->Name), nullptr) << P->Name << " was not written";
    }
  }

  for (const bool Text : {false, true}) {
    const TkoStreamComponent Back = Text ? ReadTextComponentStream(WriteTextComponentStream(Record))
                                         : ReadBinaryComponentStream(WriteBinaryComponentStream(Record));
    TkoOwned<TkoComponent> Read(Class.Create(nullptr));
    TkoObjectReader({}).ReadRoot(*Read, Back);
    Class.ForEachProperty([&](const TkoPropInfo& P) {
      if (Compared(P) && P.IsStored(*Changed)) {
        EXPECT_EQ(P.Get(*Read), P.Get(*Changed)) << P.Name << (Text ? " (text)" : " (binary)");
      }
    });
  }
}

}  // namespace ko
