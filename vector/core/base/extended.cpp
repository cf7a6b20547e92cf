// SPDX-License-Identifier: MIT
#include "vector/core/base/extended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ko {
namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
// Binary exponent of the mantissa's lowest bit for denormals (and exponent field 1).
constexpr int kMinQuantum = 1 - kBias - 63;

// Unsigned big integer, just enough for exact decimal <-> binary conversion.
class BigInt {
 public:
  BigInt() = default;
  explicit BigInt(uint64_t V) {
    while (V) {
      Limbs_.push_back(static_cast<uint32_t>(V));
      V >>= 32;
    }
  }

  bool IsZero() const { return Limbs_.empty(); }

  size_t BitLength() const {
    if (Limbs_.empty()) return 0;
    return (Limbs_.size() - 1) * 32 + static_cast<size_t>(std::bit_width(Limbs_.back()));
  }

  bool Bit(size_t I) const {
    const size_t L = I / 32;
    return L < Limbs_.size() && ((Limbs_[L] >> (I % 32)) & 1u);
  }

  // True when any of the bits below I is set.
  bool AnyBitBelow(size_t I) const {
    const size_t Full = std::min(I / 32, Limbs_.size());
    for (size_t L = 0; L < Full; ++L)
      if (Limbs_[L]) return true;
    if (Full < Limbs_.size() && I % 32) return (Limbs_[Full] & ((1u << (I % 32)) - 1)) != 0;
    return false;
  }

  // The 64 bits starting at bit I.
  uint64_t Bits64(size_t I) const {
    uint64_t R = 0;
    for (int K = 63; K >= 0; --K) R = (R << 1) | (Bit(I + static_cast<size_t>(K)) ? 1u : 0u);
    return R;
  }

  void MulAdd(uint32_t M, uint32_t A) {
    uint64_t Carry = A;
    for (uint32_t& L : Limbs_) {
      const uint64_t T = static_cast<uint64_t>(L) * M + Carry;
      L = static_cast<uint32_t>(T);
      Carry = T >> 32;
    }
    if (Carry) Limbs_.push_back(static_cast<uint32_t>(Carry));
  }

  uint32_t DivSmall(uint32_t D) {
    uint64_t Rem = 0;
    for (size_t I = Limbs_.size(); I-- > 0;) {
      const uint64_t T = (Rem << 32) | Limbs_[I];
      Limbs_[I] = static_cast<uint32_t>(T / D);
      Rem = T % D;
    }
    Trim();
    return static_cast<uint32_t>(Rem);
  }

  void ShiftLeft(size_t N) {
    if (IsZero() || N == 0) return;
    const size_t Words = N / 32, Bits = N % 32;
    if (Bits) {
      uint32_t Carry = 0;
      for (uint32_t& L : Limbs_) {
        const uint32_t Next = L >> (32 - Bits);
        L = (L << Bits) | Carry;
        Carry = Next;
      }
      if (Carry) Limbs_.push_back(Carry);
    }
    Limbs_.insert(Limbs_.begin(), Words, 0u);
  }

  friend int Compare(const BigInt& A, const BigInt& B) {
    if (A.Limbs_.size() != B.Limbs_.size()) return A.Limbs_.size() < B.Limbs_.size() ? -1 : 1;
    for (size_t I = A.Limbs_.size(); I-- > 0;)
      if (A.Limbs_[I] != B.Limbs_[I]) return A.Limbs_[I] < B.Limbs_[I] ? -1 : 1;
    return 0;
  }

  // this -= B, where B <= this.
  void Subtract(const BigInt& B) {
    int64_t Borrow = 0;
    for (size_t I = 0; I < Limbs_.size(); ++I) {
      int64_t T =
          static_cast<int64_t>(Limbs_[I]) - Borrow - (I < B.Limbs_.size() ? static_cast<int64_t>(B.Limbs_[I]) : 0);
      Borrow = T < 0;
      if (T < 0) T += int64_t{1} << 32;
      Limbs_[I] = static_cast<uint32_t>(T);
    }
    Trim();
  }

  // Quotient of this / D, remainder left in this: long division a limb at a time (Knuth's
  // algorithm D), so dividing numbers of thousands of bits costs the length of the
  // divisor per limb of the quotient.
  BigInt DivMod(const BigInt& D) {
    BigInt Q;
    if (Compare(*this, D) < 0) return Q;
    const size_t N = D.Limbs_.size();
    if (N == 1) {
      const uint32_t Rem = DivSmall(D.Limbs_[0]);
      Q = *this;
      *this = BigInt(Rem);
      return Q;
    }
    // Normalise so that the divisor's top limb has its top bit set.
    const int Shift = std::countl_zero(D.Limbs_.back());
    BigInt V = D, U = *this;
    V.ShiftLeft(static_cast<size_t>(Shift));
    U.ShiftLeft(static_cast<size_t>(Shift));
    U.Limbs_.resize(Limbs_.size() + 1, 0u);
    const size_t M = U.Limbs_.size() - N;
    Q.Limbs_.assign(M, 0u);
    const uint64_t Base = uint64_t{1} << 32;
    for (size_t J = M; J-- > 0;) {
      const uint64_t Top = (static_cast<uint64_t>(U.Limbs_[J + N]) << 32) | U.Limbs_[J + N - 1];
      uint64_t QHat = Top / V.Limbs_[N - 1];
      uint64_t RHat = Top % V.Limbs_[N - 1];
      while (QHat >= Base || QHat * V.Limbs_[N - 2] > ((RHat << 32) | U.Limbs_[J + N - 2])) {
        --QHat;
        RHat += V.Limbs_[N - 1];
        if (RHat >= Base) break;
      }
      // U[J .. J+N] -= QHat × V
      int64_t Borrow = 0;
      uint64_t Carry = 0;
      for (size_t I = 0; I < N; ++I) {
        const uint64_t P = QHat * V.Limbs_[I] + Carry;
        Carry = P >> 32;
        const int64_t T = static_cast<int64_t>(U.Limbs_[I + J]) - Borrow - static_cast<int64_t>(P & 0xFFFFFFFFu);
        U.Limbs_[I + J] = static_cast<uint32_t>(T);
        Borrow = T < 0 ? 1 : 0;
      }
      const int64_t T = static_cast<int64_t>(U.Limbs_[J + N]) - Borrow - static_cast<int64_t>(Carry);
      U.Limbs_[J + N] = static_cast<uint32_t>(T);
      if (T < 0) {  // QHat was one too large: add V back
        --QHat;
        uint64_t Sum = 0;
        for (size_t I = 0; I < N; ++I) {
          Sum = static_cast<uint64_t>(U.Limbs_[I + J]) + V.Limbs_[I] + (Sum >> 32);
          U.Limbs_[I + J] = static_cast<uint32_t>(Sum);
        }
        U.Limbs_[J + N] += static_cast<uint32_t>(Sum >> 32);
      }
      Q.Limbs_[J] = static_cast<uint32_t>(QHat);
    }
    Q.Trim();
    U.Trim();
    // The remainder is U shifted back.
    if (Shift) {
      for (size_t I = 0; I < U.Limbs_.size(); ++I) {
        U.Limbs_[I] >>= Shift;
        if (I + 1 < U.Limbs_.size()) U.Limbs_[I] |= U.Limbs_[I + 1] << (32 - Shift);
      }
      U.Trim();
    }
    *this = std::move(U);
    return Q;
  }

  friend BigInt operator*(const BigInt& A, const BigInt& B) {
    BigInt R;
    if (A.IsZero() || B.IsZero()) return R;
    R.Limbs_.assign(A.Limbs_.size() + B.Limbs_.size(), 0u);
    for (size_t I = 0; I < A.Limbs_.size(); ++I) {
      uint64_t Carry = 0;
      for (size_t J = 0; J < B.Limbs_.size(); ++J) {
        const uint64_t T = static_cast<uint64_t>(A.Limbs_[I]) * B.Limbs_[J] + R.Limbs_[I + J] + Carry;
        R.Limbs_[I + J] = static_cast<uint32_t>(T);
        Carry = T >> 32;
      }
      R.Limbs_[I + B.Limbs_.size()] = static_cast<uint32_t>(Carry);
    }
    R.Trim();
    return R;
  }

  std::string ToDecimal() const {
    if (IsZero()) return "0";
    BigInt T = *this;
    std::string Digits;
    while (!T.IsZero()) {
      uint32_t Chunk = T.DivSmall(1000000000u);
      for (int K = 0; K < 9; ++K) {
        Digits.push_back(static_cast<char>('0' + Chunk % 10));
        Chunk /= 10;
      }
    }
    while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
    std::reverse(Digits.begin(), Digits.end());
    return Digits;
  }

  // Multiplies by 10^N: small powers nine factors per pass, large ones through a table.
  void MulPow10(size_t N);

 private:
  void Trim() {
    while (!Limbs_.empty() && Limbs_.back() == 0) Limbs_.pop_back();
  }
  std::vector<uint32_t> Limbs_;  // least significant first
};

void BigInt::MulPow10(size_t N) {
  // 10^(kStep × I) for every I the extended range can ask for, made once: a conversion
  // at the ends of the range then multiplies by one of them and a small rest instead of
  // building a power of thousands of bits nine digits at a time.
  constexpr size_t kStep = 27, kCount = 220;  // up to 10^5913, beyond the farthest asked for
  static constexpr uint32_t Small[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  static const std::vector<BigInt> Table = [] {
    std::vector<BigInt> T(1, BigInt(1));
    for (size_t I = 1; I < kCount; ++I) {
      BigInt P = T.back();
      for (int R = 0; R < 3; ++R) P.MulAdd(Small[9], 0);
      T.push_back(std::move(P));
    }
    return T;
  }();
  if (N >= kStep && N / kStep < kCount) {
    *this = *this * Table[N / kStep];
    N %= kStep;
  }
  for (; N >= 9; N -= 9) MulAdd(Small[9], 0);
  if (N > 0) MulAdd(Small[N], 0);
}

// Decimal digits and exponent: value = 0.Digits × 10^Exp10 (no leading zeros), exactly
// when Inexact is false, otherwise plus something below the last digit.
struct Decimal {
  std::string Digits;
  int Exp10 = 0;
  bool Inexact = false;
};

// The leading 25 or so significant digits of Mantissa × 2^BinaryExponent, and whether
// anything is left below them: enough to round to any count up to 21 correctly, without
// the thousands of digits an exact expansion of the extremes would take.
Decimal LeadingDecimal(BigInt N, double Approximate, int BinaryExponent) {
  const double Log10 = std::log10(Approximate) + BinaryExponent * 0.30102999566398120;
  const int K = 25 - static_cast<int>(std::floor(Log10));  // value × 10^K has about 26 digits
  BigInt D(1);
  if (K >= 0)
    N.MulPow10(static_cast<size_t>(K));
  else
    D.MulPow10(static_cast<size_t>(-K));
  if (BinaryExponent >= 0)
    N.ShiftLeft(static_cast<size_t>(BinaryExponent));
  else
    D.ShiftLeft(static_cast<size_t>(-BinaryExponent));
  const BigInt Q = N.DivMod(D);  // N keeps the remainder
  Decimal R{Q.ToDecimal(), 0, !N.IsZero()};
  R.Exp10 = static_cast<int>(R.Digits.size()) - K;
  return R;
}

Decimal LeadingDecimal(uint64_t Mantissa, int BinaryExponent) {
  return LeadingDecimal(BigInt(Mantissa), static_cast<double>(Mantissa), BinaryExponent);
}

// Orders two positive decimals; an inexact one lies just above its digits.
int CompareDecimal(const Decimal& A, const Decimal& B) {
  if (A.Exp10 != B.Exp10) return A.Exp10 < B.Exp10 ? -1 : 1;
  for (size_t I = 0; I < std::max(A.Digits.size(), B.Digits.size()); ++I) {
    const char X = I < A.Digits.size() ? A.Digits[I] : '0';
    const char Y = I < B.Digits.size() ? B.Digits[I] : '0';
    if (X != Y) return X < Y ? -1 : 1;
  }
  if (A.Inexact != B.Inexact) return A.Inexact ? 1 : -1;
  return 0;
}

// Rounds to P significant digits, ties to even (a tie only when nothing is left below).
Decimal RoundDigits(const Decimal& Exact, size_t P) {
  if (Exact.Digits.size() <= P) return {Exact.Digits, Exact.Exp10, false};
  Decimal R{Exact.Digits.substr(0, P), Exact.Exp10, false};
  const char Next = Exact.Digits[P];
  const bool RestNonZero = Exact.Inexact || Exact.Digits.find_first_not_of('0', P + 1) != std::string::npos;
  const bool Up = Next > '5' || (Next == '5' && (RestNonZero || (R.Digits.back() - '0') % 2 == 1));
  if (Up) {
    size_t I = P;
    while (I > 0 && R.Digits[I - 1] == '9') R.Digits[--I] = '0';
    if (I == 0) {
      R.Digits.insert(R.Digits.begin(), '1');
      R.Digits.pop_back();
      ++R.Exp10;
    } else {
      ++R.Digits[I - 1];
    }
  }
  while (R.Digits.size() > 1 && R.Digits.back() == '0') R.Digits.pop_back();
  return R;
}

// value = Digits (an integer) × 10^Exp10, rounded to the nearest extended number.
bool DecimalToExtended(bool Negative, std::string_view Digits, long long Exp10, TkoExtended& Out) {
  const size_t First = Digits.find_first_not_of('0');
  if (First == std::string_view::npos) {
    Out = TkoExtended::FromParts(Negative, 0, 0);
    return true;
  }
  Digits.remove_prefix(First);
  const long long Magnitude = static_cast<long long>(Digits.size()) + Exp10;  // value < 10^Magnitude
  if (Magnitude > 4934) return false;                                         // beyond 1.19e4932
  if (Magnitude < -4952) {                                                    // far below half the least denormal
    Out = TkoExtended::FromParts(Negative, 0, 0);
    return true;
  }
  BigInt N;
  for (char C : Digits) N.MulAdd(10, static_cast<uint32_t>(C - '0'));

  // Scaled = N × 10^Exp10 × 2^S as an integer Q with remainder flag, value = Q × 2^-S.
  BigInt Q;
  bool Sticky = false;
  long long S = 0;
  if (Exp10 >= 0) {
    N.MulPow10(static_cast<size_t>(Exp10));
    Q = N;
  } else {
    BigInt Divisor(1);
    Divisor.MulPow10(static_cast<size_t>(-Exp10));
    // Enough extra bits for 64 mantissa bits, a round bit and margin.
    S = std::max<long long>(0,
                            67 - (static_cast<long long>(N.BitLength()) - static_cast<long long>(Divisor.BitLength())));
    N.ShiftLeft(static_cast<size_t>(S));
    Q = N.DivMod(Divisor);
    Sticky = !N.IsZero();
  }
  // Drop Shift bits so that 64 remain, but never below the denormal quantum.
  const long long Bits = static_cast<long long>(Q.BitLength());
  long long Shift = Bits - 64;
  if (Shift - S < kMinQuantum) Shift = kMinQuantum + S;
  uint64_t Mantissa;
  if (Shift <= 0) {
    Mantissa = Q.Bits64(0) << static_cast<unsigned>(-Shift);  // exact: only integers get here
  } else {
    const auto U = static_cast<size_t>(Shift);
    Mantissa = Q.Bits64(U);
    const bool Round = Q.Bit(U - 1);
    Sticky = Sticky || Q.AnyBitBelow(U - 1);
    if (Round && (Sticky || (Mantissa & 1))) {
      ++Mantissa;
      if (Mantissa == 0) {  // carried out of 64 bits
        Mantissa = uint64_t{1} << 63;
        ++Shift;
      }
    }
  }
  const long long Quantum = Shift - S;  // value = Mantissa × 2^Quantum
  if (Mantissa >> 63) {
    const long long Exponent = Quantum + 63 + kBias;
    if (Exponent >= kMaxExponent) return false;
    Out = TkoExtended::FromParts(Negative, static_cast<uint16_t>(Exponent), Mantissa);
  } else {
    Out = TkoExtended::FromParts(Negative, 0, Mantissa);  // denormal or zero
  }
  return true;
}

std::string FormatDecimal(bool Negative, const Decimal& D) {
  std::string S = Negative ? "-" : "";
  const int Point = D.Exp10;  // digits before the decimal point
  const int N = static_cast<int>(D.Digits.size());
  if (Point > 20 || Point < -4) {
    S += D.Digits[0];
    S += '.';
    S += N > 1 ? D.Digits.substr(1) : "0";
    S += 'E';
    S += std::to_string(Point - 1);
  } else if (Point <= 0) {
    S += "0.";
    S.append(static_cast<size_t>(-Point), '0');
    S += D.Digits;
  } else if (Point >= N) {
    S += D.Digits;
    S.append(static_cast<size_t>(Point - N), '0');
    S += ".0";
  } else {
    S += D.Digits.substr(0, static_cast<size_t>(Point));
    S += '.';
    S += D.Digits.substr(static_cast<size_t>(Point));
  }
  return S;
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

}  // namespace

TkoExtended TkoExtended::FromParts(bool Negative, uint16_t Exponent, uint64_t Mantissa) {
  TkoExtended E;
  for (int I = 0; I < 8; ++I) E.Bytes[static_cast<size_t>(I)] = static_cast<uint8_t>(Mantissa >> (8 * I));
  const uint16_t SignExp = static_cast<uint16_t>((Exponent & 0x7FFF) | (Negative ? 0x8000 : 0));
  E.Bytes[8] = static_cast<uint8_t>(SignExp);
  E.Bytes[9] = static_cast<uint8_t>(SignExp >> 8);
  return E;
}

uint64_t TkoExtended::Mantissa() const {
  uint64_t M = 0;
  for (int I = 7; I >= 0; --I) M = (M << 8) | Bytes[static_cast<size_t>(I)];
  return M;
}

uint16_t TkoExtended::Exponent() const { return static_cast<uint16_t>((Bytes[8] | (Bytes[9] << 8)) & 0x7FFF); }

TkoExtended TkoExtended::FromDouble(double Value) {
  const uint64_t Bits = std::bit_cast<uint64_t>(Value);
  const bool Negative = (Bits >> 63) != 0;
  const int Exp = static_cast<int>((Bits >> 52) & 0x7FF);
  const uint64_t Fraction = Bits & ((uint64_t{1} << 52) - 1);
  if (Exp == 0x7FF)  // infinity or NaN (payload kept in the top fraction bits)
    return FromParts(Negative, kMaxExponent, (uint64_t{1} << 63) | (Fraction << 11));
  if (Exp == 0) {
    if (Fraction == 0) return FromParts(Negative, 0, 0);
    // Double denormal: normalise, extended's range holds it as a normal number.
    const int Lead = std::countl_zero(Fraction);
    return FromParts(Negative, static_cast<uint16_t>(1 - 1023 + kBias - (Lead - 11)), Fraction << Lead);
  }
  return FromParts(Negative, static_cast<uint16_t>(Exp - 1023 + kBias), (uint64_t{1} << 63) | (Fraction << 11));
}

namespace {
// Rounds to nearest (ties to even) into a binary format of Precision significant bits
// whose normal exponents run from MinExponent to MaxExponent; the result is exact in it.
double RoundExtended(const TkoExtended& E, int Precision, int MinExponent, int MaxExponent) {
  const uint64_t M = E.Mantissa();
  const int Exp = E.Exponent();
  const double Sign = E.Negative() ? -1.0 : 1.0;
  if (Exp == kMaxExponent) {
    if ((M << 1) == 0) return Sign * HUGE_VAL;
    return std::nan("");
  }
  if (M == 0) return Sign * 0.0;
  // value = M × 2^(Exp - bias - 63), with Exp 0 meaning the denormal exponent 1.
  const int Quantum = (Exp == 0 ? 1 : Exp) - kBias - 63;
  const int Lead = 63 - std::countl_zero(M);  // index of the top set bit
  const int TopExponent = Quantum + Lead;     // value in [2^TopExponent, 2^(TopExponent+1))
  if (TopExponent > MaxExponent) return Sign * HUGE_VAL;
  int Keep = Precision;
  if (TopExponent < MinExponent) Keep = Precision - (MinExponent - TopExponent);  // a denormal there
  if (Keep < 0) return Sign * 0.0;                                                // below half the least denormal
  const int Drop = Lead + 1 - Keep;
  uint64_t Kept = M;
  int KeptQuantum = Quantum;
  if (Drop > 0) {
    Kept = Drop < 64 ? M >> Drop : 0;
    const uint64_t Half = uint64_t{1} << (Drop - 1);
    const uint64_t Rest = Drop < 64 ? M & ((Half << 1) - 1) : M;
    if (Rest > Half || (Rest == Half && (Kept & 1))) ++Kept;
    KeptQuantum += Drop;
  }
  return Sign * std::ldexp(static_cast<double>(Kept), KeptQuantum);
}
}  // namespace

double TkoExtended::ToDouble() const { return RoundExtended(*this, 53, -1022, 1023); }

float TkoExtended::ToFloat() const {
  const double D = RoundExtended(*this, 24, -126, 127);
  // Beyond the float range the carry of rounding reaches 2^128: infinity, as a float.
  return std::isfinite(D) && std::fabs(D) > static_cast<double>(std::numeric_limits<float>::max())
             ? static_cast<float>(std::copysign(HUGE_VAL, D))
             : static_cast<float>(D);
}

bool TkoExtended::IsCanonicalFinite() const {
  const uint64_t M = Mantissa();
  const int E = Exponent();
  if (E == kMaxExponent) return false;
  if (E == 0) return (M >> 63) == 0;  // zero or a true denormal
  return (M >> 63) != 0;              // normal with its explicit leading bit
}

std::string ExtendedToText(const TkoExtended& Value) {
  if (!Value.IsCanonicalFinite()) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string S = "%";
    for (int I = 9; I >= 0; --I) {
      S += Hex[Value.Bytes[static_cast<size_t>(I)] >> 4];
      S += Hex[Value.Bytes[static_cast<size_t>(I)] & 15];
    }
    return S;
  }
  const uint64_t M = Value.Mantissa();
  if (M == 0) return Value.Negative() ? "-0.0" : "0.0";
  const int E = Value.Exponent();
  const int Quantum = (E == 0 ? 1 : E) - kBias - 63;
  const Decimal Exact = LeadingDecimal(M, Quantum);
  // A text reads back when it lies between the midpoints to the neighbours (on a midpoint
  // when the mantissa is even: ties go to even). The midpoints in quarters of the quantum:
  // 4M ± 2, or 4M - 1 below the lowest mantissa of a binade, whose lower neighbour is
  // half as far. Comparing with them costs far less than reading each candidate back.
  const auto Midpoint = [&](bool Upper) {
    BigInt N(M);
    N.ShiftLeft(2);
    if (Upper)
      N.MulAdd(1, 2);
    else
      N.Subtract(BigInt(M == uint64_t{1} << 63 && E > 1 ? 1 : 2));
    return LeadingDecimal(std::move(N), static_cast<double>(M) * 4, Quantum - 2);
  };
  const Decimal Below = Midpoint(false), Above = Midpoint(true);
  const bool TiesReadBack = (M & 1) == 0;
  const auto ReadsBack = [&](size_t P) {
    const Decimal D = RoundDigits(Exact, P);
    const int ToBelow = CompareDecimal(D, Below), ToAbove = CompareDecimal(D, Above);
    return (ToBelow > 0 && ToAbove < 0) || ((ToBelow == 0 || ToAbove == 0) && TiesReadBack);
  };
  // 21 significant digits always name a 64-bit mantissa uniquely. The best P-digit
  // rounding is never farther from the value than the best with fewer digits, so the
  // digit counts that read back form a range up to 21: find its start by bisection.
  size_t Low = 1, High = 21;
  while (Low < High) {
    const size_t Mid = (Low + High) / 2;
    if (ReadsBack(Mid))
      High = Mid;
    else
      Low = Mid + 1;
  }
  return FormatDecimal(Value.Negative(), RoundDigits(Exact, Low));
}

bool TextToExtended(std::string_view Text, TkoExtended& Value) {
  if (!Text.empty() && Text[0] == '%') {
    if (Text.size() != 21) return false;
    for (int I = 0; I < 10; ++I) {
      const int Hi = HexValue(Text[static_cast<size_t>(1 + 2 * I)]);
      const int Lo = HexValue(Text[static_cast<size_t>(2 + 2 * I)]);
      if (Hi < 0 || Lo < 0) return false;
      Value.Bytes[static_cast<size_t>(9 - I)] = static_cast<uint8_t>(Hi * 16 + Lo);
    }
    return true;
  }
  size_t I = 0;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
  std::string Digits;
  long long Exp10 = 0;
  bool AnyDigit = false;
  for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) Digits += Text[I], AnyDigit = true;
  if (I < Text.size() && Text[I] == '.') {
    for (++I; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) Digits += Text[I], --Exp10, AnyDigit = true;
  }
  if (!AnyDigit) return false;
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    bool ExpNegative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) ExpNegative = Text[I++] == '-';
    if (I >= Text.size()) return false;
    long long E = 0;
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I)
      E = std::min<long long>(E * 10 + (Text[I] - '0'), 1000000000);  // saturate: far out of range anyway
    Exp10 += ExpNegative ? -E : E;
  }
  if (I != Text.size()) return false;
  // Digits beyond the first 800 significant ones fold into one sticky digit: exact for
  // every text of up to 800 significant digits, and the work stays bounded.
  if (Digits.size() > 800) {
    const size_t First = Digits.find_first_not_of('0');
    if (First != std::string::npos && Digits.size() - First > 800) {
      const bool Rest = Digits.find_first_not_of('0', First + 800) != std::string::npos;
      Exp10 += static_cast<long long>(Digits.size() - First - 801);
      Digits = Digits.substr(First, 800) + (Rest ? "1" : "0");
    }
  }
  return DecimalToExtended(Negative, Digits, Exp10, Value);
}

}  // namespace ko
