#include "formats/suffix_array.h"

#include <algorithm>

#ifdef QUELM_HAVE_DIVSUFSORT
#include <divsufsort.h>
#endif

namespace quelm {

std::vector<int32_t> BuildSuffixArray(std::span<const uint8_t> bytes) {
#ifdef QUELM_HAVE_DIVSUFSORT
  std::vector<int32_t> suffixes(bytes.size());
  if (!bytes.empty()) {
    static_assert(sizeof(saidx_t) == sizeof(int32_t));
    divsufsort(bytes.data(), reinterpret_cast<saidx_t*>(suffixes.data()),
               static_cast<saidx_t>(bytes.size()));
  }
  return suffixes;
#else
  return BuildSuffixArrayPortable(bytes);
#endif
}

std::vector<int32_t> BuildSuffixArrayPortable(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  std::vector<int32_t> sa(n);
  if (n == 0) return sa;
  // rank: the order of each suffix by its first k bytes; second: suffixes sorted by the rank of
  // their part after k, the suffixes too short to have one first.
  std::vector<int32_t> rank(n), second(n);
  size_t classes = 256;
  std::vector<int32_t> count(std::max<size_t>(classes, n) + 1, 0);
  for (size_t i = 0; i < n; ++i) ++count[rank[i] = bytes[i]];
  for (size_t c = 1; c < classes; ++c) count[c] += count[c - 1];
  for (size_t i = n; i-- > 0;) sa[--count[rank[i]]] = static_cast<int32_t>(i);

  for (size_t k = 1;; k <<= 1) {
    size_t p = 0;
    for (size_t i = n - std::min(k, n); i < n; ++i) second[p++] = static_cast<int32_t>(i);
    for (size_t i = 0; i < n; ++i) {
      if (static_cast<size_t>(sa[i]) >= k) second[p++] = sa[i] - static_cast<int32_t>(k);
    }
    std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(classes), 0);
    for (size_t i = 0; i < n; ++i) ++count[rank[second[i]]];
    for (size_t c = 1; c < classes; ++c) count[c] += count[c - 1];
    for (size_t i = n; i-- > 0;) sa[--count[rank[second[i]]]] = second[i];

    // New ranks: equal only when both halves were equal.
    std::swap(rank, second);  // `second` now holds the old ranks
    auto upper = [&](int32_t s) { return static_cast<size_t>(s) + k < n ? second[s + k] : -1; };
    rank[sa[0]] = 0;
    size_t next = 1;
    for (size_t i = 1; i < n; ++i) {
      const bool same = second[sa[i - 1]] == second[sa[i]] && upper(sa[i - 1]) == upper(sa[i]);
      rank[sa[i]] = static_cast<int32_t>(same ? next - 1 : next++);
    }
    if (next >= n) break;
    classes = next;
  }
  return sa;
}

}  // namespace quelm
