// SPDX-License-Identifier: MIT
// TkoSet<E>: a small type-safe set of the values of an enumeration whose values are
// 0..63, one bit each. Published set properties ("Corners", "Anchors") and dirty flags
// use it instead of raw integers.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ko {

template <class E>
class TkoSet {
 public:
  constexpr TkoSet() = default;
  constexpr TkoSet(std::initializer_list<E> Values) {
    for (E V : Values) Bits_ |= Bit(V);
  }
  static constexpr TkoSet FromBits(uint64_t Bits) {
    TkoSet S;
    S.Bits_ = Bits;
    return S;
  }

  constexpr uint64_t Bits() const { return Bits_; }
  constexpr bool Contains(E V) const { return (Bits_ & Bit(V)) != 0; }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr TkoSet& Include(E V) {
    Bits_ |= Bit(V);
    return *this;
  }
  constexpr TkoSet& Exclude(E V) {
    Bits_ &= ~Bit(V);
    return *this;
  }
  constexpr TkoSet operator|(TkoSet Other) const { return FromBits(Bits_ | Other.Bits_); }
  constexpr TkoSet operator&(TkoSet Other) const { return FromBits(Bits_ & Other.Bits_); }
  friend constexpr bool operator==(TkoSet, TkoSet) = default;

 private:
  static constexpr uint64_t Bit(E V) { return uint64_t{1} << static_cast<unsigned>(V); }
  uint64_t Bits_ = 0;
};

}  // namespace ko
