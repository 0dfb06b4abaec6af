// The figures the benchmarks print of their timings.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

// The value below which a share `q` (0 to 1) of the values lie.
inline double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * values.size()))];
}

inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

}  // namespace bench
