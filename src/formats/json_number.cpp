#include "formats/json_number.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// Grisu2 (Loitsch, "Printing floating-point numbers quickly and accurately with integers", 2010):
// the value and its rounding interval in 64-bit "do it yourself" floating point, scaled by a cached
// power of ten into a window where the digits come out of integer arithmetic, then the shortest
// digit string inside the interval, nudged towards the value. Every step is integer arithmetic, so
// every platform prints the same digits.
namespace quelm {
namespace {

struct DiyFp {
  uint64_t f = 0;  // significand
  int e = 0;       // binary exponent: the value is f * 2^e
};

DiyFp Minus(DiyFp x, DiyFp y) {
  return {x.f - y.f, x.e};
}

// The upper 64 bits of the 128-bit product, rounded half up.
DiyFp Times(DiyFp x, DiyFp y) {
  const uint64_t xLo = x.f & 0xFFFFFFFFu, xHi = x.f >> 32;
  const uint64_t yLo = y.f & 0xFFFFFFFFu, yHi = y.f >> 32;
  const uint64_t lolo = xLo * yLo, loHi = xLo * yHi, hiLo = xHi * yLo, hihi = xHi * yHi;
  uint64_t middle = (lolo >> 32) + (loHi & 0xFFFFFFFFu) + (hiLo & 0xFFFFFFFFu);
  middle += uint64_t{1} << 31;
  return {hihi + (loHi >> 32) + (hiLo >> 32) + (middle >> 32), x.e + y.e + 64};
}

DiyFp Normalized(DiyFp x) {
  while ((x.f >> 63) == 0) {
    x.f <<= 1;
    --x.e;
  }
  return x;
}

// The value and the bounds of the interval of reals that read back as it, the bounds on the same
// exponent.
struct Boundaries {
  DiyFp value, lower, upper;
};

Boundaries BoundariesOf(double value) {
  constexpr int kSignificandBits = 52;
  constexpr int kBias = 1023 + kSignificandBits;
  constexpr uint64_t kHiddenBit = uint64_t{1} << kSignificandBits;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint64_t biasedExponent = bits >> kSignificandBits;
  const uint64_t fraction = bits & (kHiddenBit - 1);
  const DiyFp v = biasedExponent == 0
                      ? DiyFp{fraction, 1 - kBias}
                      : DiyFp{fraction + kHiddenBit, static_cast<int>(biasedExponent) - kBias};
  // At a power of two the next lower double is half as far away as the next higher one.
  const bool lowerIsCloser = fraction == 0 && biasedExponent > 1;
  const DiyFp upper = Normalized({2 * v.f + 1, v.e - 1});
  const DiyFp lower = lowerIsCloser ? DiyFp{4 * v.f - 1, v.e - 2} : DiyFp{2 * v.f - 1, v.e - 1};
  return {Normalized(v), {lower.f << (lower.e - upper.e), upper.e}, upper};
}

// The window the scaled upper bound's exponent is brought into.
constexpr int kAlpha = -60;
constexpr int kGamma = -32;

struct CachedPower {
  uint64_t f;
  int e;
  int k;  // f * 2^e is 10^k, rounded to 64 bits
};

// 10^k for k = -300, -292, ..., 324.
constexpr std::array<CachedPower, 79> kCachedPowers{{
    {0xAB70FE17C79AC6CA, -1060, -300}, {0xFF77B1FCBEBCDC4F, -1034, -292},
    {0xBE5691EF416BD60C, -1007, -284}, {0x8DD01FAD907FFC3C, -980, -276},
    {0xD3515C2831559A83, -954, -268},  {0x9D71AC8FADA6C9B5, -927, -260},
    {0xEA9C227723EE8BCB, -901, -252},  {0xAECC49914078536D, -874, -244},
    {0x823C12795DB6CE57, -847, -236},  {0xC21094364DFB5637, -821, -228},
    {0x9096EA6F3848984F, -794, -220},  {0xD77485CB25823AC7, -768, -212},
    {0xA086CFCD97BF97F4, -741, -204},  {0xEF340A98172AACE5, -715, -196},
    {0xB23867FB2A35B28E, -688, -188},  {0x84C8D4DFD2C63F3B, -661, -180},
    {0xC5DD44271AD3CDBA, -635, -172},  {0x936B9FCEBB25C996, -608, -164},
    {0xDBAC6C247D62A584, -582, -156},  {0xA3AB66580D5FDAF6, -555, -148},
    {0xF3E2F893DEC3F126, -529, -140},  {0xB5B5ADA8AAFF80B8, -502, -132},
    {0x87625F056C7C4A8B, -475, -124},  {0xC9BCFF6034C13053, -449, -116},
    {0x964E858C91BA2655, -422, -108},  {0xDFF9772470297EBD, -396, -100},
    {0xA6DFBD9FB8E5B88F, -369, -92},   {0xF8A95FCF88747D94, -343, -84},
    {0xB94470938FA89BCF, -316, -76},   {0x8A08F0F8BF0F156B, -289, -68},
    {0xCDB02555653131B6, -263, -60},   {0x993FE2C6D07B7FAC, -236, -52},
    {0xE45C10C42A2B3B06, -210, -44},   {0xAA242499697392D3, -183, -36},
    {0xFD87B5F28300CA0E, -157, -28},   {0xBCE5086492111AEB, -130, -20},
    {0x8CBCCC096F5088CC, -103, -12},   {0xD1B71758E219652C, -77, -4},
    {0x9C40000000000000, -50, 4},      {0xE8D4A51000000000, -24, 12},
    {0xAD78EBC5AC620000, 3, 20},       {0x813F3978F8940984, 30, 28},
    {0xC097CE7BC90715B3, 56, 36},      {0x8F7E32CE7BEA5C70, 83, 44},
    {0xD5D238A4ABE98068, 109, 52},     {0x9F4F2726179A2245, 136, 60},
    {0xED63A231D4C4FB27, 162, 68},     {0xB0DE65388CC8ADA8, 189, 76},
    {0x83C7088E1AAB65DB, 216, 84},     {0xC45D1DF942711D9A, 242, 92},
    {0x924D692CA61BE758, 269, 100},    {0xDA01EE641A708DEA, 295, 108},
    {0xA26DA3999AEF774A, 322, 116},    {0xF209787BB47D6B85, 348, 124},
    {0xB454E4A179DD1877, 375, 132},    {0x865B86925B9BC5C2, 402, 140},
    {0xC83553C5C8965D3D, 428, 148},    {0x952AB45CFA97A0B3, 455, 156},
    {0xDE469FBD99A05FE3, 481, 164},    {0xA59BC234DB398C25, 508, 172},
    {0xF6C69A72A3989F5C, 534, 180},    {0xB7DCBF5354E9BECE, 561, 188},
    {0x88FCF317F22241E2, 588, 196},    {0xCC20CE9BD35C78A5, 614, 204},
    {0x98165AF37B2153DF, 641, 212},    {0xE2A0B5DC971F303A, 667, 220},
    {0xA8D9D1535CE3B396, 694, 228},    {0xFB9B7CD9A4A7443C, 720, 236},
    {0xBB764C4CA7A44410, 747, 244},    {0x8BAB8EEFB6409C1A, 774, 252},
    {0xD01FEF10A657842C, 800, 260},    {0x9B10A4E5E9913129, 827, 268},
    {0xE7109BFBA19C0C9D, 853, 276},    {0xAC2820D9623BF429, 880, 284},
    {0x80444B5E7AA7CF85, 907, 292},    {0xBF21E44003ACDD2D, 933, 300},
    {0x8E679C2F5E44FF8F, 960, 308},    {0xD433179D9C8CB841, 986, 316},
    {0x9E19DB92B4E31BA9, 1013, 324},
}};
constexpr int kFirstCachedPower = -300;
constexpr int kCachedPowerStep = 8;
// 10^8 < 2^27: the window is wide enough that one of the cached powers always lands in it.
static_assert(kGamma - kAlpha >= 27);

// The cached power c = 10^-k for which c * 2^e lands between 2^kAlpha and 2^kGamma.
CachedPower PowerFor(int e) {
  const int f = kAlpha - e - 1;
  // ceil(f * log10(2)), from a fixed-point log10(2) (78913 / 2^18).
  const int k = (f * 78913) / (1 << 18) + (f > 0 ? 1 : 0);
  const int index = (-kFirstCachedPower + k + (kCachedPowerStep - 1)) / kCachedPowerStep;
  return kCachedPowers[static_cast<size_t>(index)];
}

// Largest power of ten not above n (n > 0), and its digit count.
int LargestPowerOfTen(uint32_t n, uint32_t& power) {
  int digits = 1;
  power = 1;
  while (digits < 10 && n / power >= 10) {
    power *= 10;
    ++digits;
  }
  return digits;
}

// Moves the last digit down while that brings the digits closer to the value and keeps them in
// the interval.
void RoundTowardsValue(char* digits, int length, uint64_t distance, uint64_t delta, uint64_t rest,
                       uint64_t unit) {
  while (rest < distance && delta - rest >= unit &&
         (rest + unit < distance || distance - rest > rest + unit - distance)) {
    --digits[length - 1];
    rest += unit;
  }
}

// The digits of the scaled upper bound, cut as soon as the rest falls inside the interval.
void GenerateDigits(char* digits, int& length, int& exponent, DiyFp lower, DiyFp value,
                    DiyFp upper) {
  uint64_t delta = Minus(upper, lower).f;
  uint64_t distance = Minus(upper, value).f;
  const int shift = -upper.e;
  const uint64_t one = uint64_t{1} << shift;
  uint32_t integral = static_cast<uint32_t>(upper.f >> shift);
  uint64_t fractional = upper.f & (one - 1);

  uint32_t power;
  int n = LargestPowerOfTen(integral, power);
  while (n > 0) {
    digits[length++] = static_cast<char>('0' + integral / power);
    integral %= power;
    --n;
    const uint64_t rest = (uint64_t{integral} << shift) + fractional;
    if (rest <= delta) {
      exponent += n;
      RoundTowardsValue(digits, length, distance, delta, rest, uint64_t{power} << shift);
      return;
    }
    power /= 10;
  }
  int m = 0;
  for (;;) {
    fractional *= 10;
    digits[length++] = static_cast<char>('0' + (fractional >> shift));
    fractional &= one - 1;
    ++m;
    delta *= 10;
    distance *= 10;
    if (fractional <= delta) break;
  }
  exponent -= m;
  RoundTowardsValue(digits, length, distance, delta, fractional, one);
}

// Shortest digits of a positive finite value: digits * 10^exponent.
void Grisu2(double value, char* digits, int& length, int& exponent) {
  const Boundaries b = BoundariesOf(value);
  const CachedPower cached = PowerFor(b.upper.e);
  const DiyFp c{cached.f, cached.e};
  const DiyFp w = Times(b.value, c);
  DiyFp lower = Times(b.lower, c);
  DiyFp upper = Times(b.upper, c);
  // One unit in from each bound, for the error of the products.
  ++lower.f;
  --upper.f;
  length = 0;
  exponent = -cached.k;
  GenerateDigits(digits, length, exponent, lower, w, upper);
}

void AppendExponent(std::string& out, int e) {
  out += e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  if (magnitude < 10) out += '0';  // at least two digits, as printf's %g
  out += std::to_string(magnitude);
}

}  // namespace

void AppendJsonDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (std::signbit(value)) {
    out += '-';
    value = -value;
  }
  if (value == 0) {
    out += "0.0";
    return;
  }
  char digits[20];
  int k = 0, exponent = 0;
  Grisu2(value, digits, k, exponent);
  const std::string_view d(digits, static_cast<size_t>(k));
  // The value is d * 10^(n - k): n is where the decimal point goes in the digits.
  const int n = k + exponent;
  constexpr int kLowestPlain = -4, kHighestPlain = 15;
  if (k <= n && n <= kHighestPlain) {  // 1234000.0
    out += d;
    out.append(static_cast<size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= kHighestPlain) {  // 12.34
    out += d.substr(0, static_cast<size_t>(n));
    out += '.';
    out += d.substr(static_cast<size_t>(n));
  } else if (kLowestPlain < n && n <= 0) {  // 0.001234
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += d;
  } else {  // 1.234e+20, 5e-07
    out += d[0];
    if (k > 1) {
      out += '.';
      out += d.substr(1);
    }
    out += 'e';
    AppendExponent(out, n - 1);
  }
}

}  // namespace quelm
