// Prints the size of the built-in asset table and how long the app scheme
// takes to answer each file (lookup plus a full decompression, no cache).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/built_in_assets.h"
#include "config/page_request.h"

int main() {
  using clock = std::chrono::steady_clock;
  const auto& table = lq::config::built_in_assets();
  // The guard keeps a table with no plain bytes from dividing by zero and prints 0.0% instead; the
  // leading 100.0 turns the whole product into floating point.
  std::printf("built-in assets: %zu files, %zu bytes stored for %zu (%.1f%%)\n", table.entries().size(),
              table.stored_bytes(), table.plain_bytes(),
              table.plain_bytes() ? 100.0 * table.stored_bytes() / table.plain_bytes() : 0.0);

  // Sorting pointers puts the largest files first without touching the table's own order.
  std::vector<const lq::config::AssetEntry*> entries;
  for (const auto& e : table.entries()) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->plain_size > b->plain_size; });

  std::printf("%-44s %10s %10s %12s\n", "file", "stored", "plain", "answer (ms)");
  for (const auto* e : entries) {
    constexpr int rounds = 20;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
      const auto start = clock::now();
      const auto r = lq::config::answer_page_request(table, e->key);
      times.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
      // The clock has stopped by now, so neither this check nor its output counts in the timing.
      if (r.bytes.size() != e->plain_size) std::printf("  %s: wrong length\n", std::string(e->key).c_str());
    }
    // With 20 rounds the value taken is times[10], the upper of the two middle ones, so a slow
    // first round hardly matters.
    std::sort(times.begin(), times.end());
    std::printf("%-44s %10zu %10zu %12.3f\n", std::string(e->key).c_str(), e->stored.size(), e->plain_size,
                times[rounds / 2]);
  }

  constexpr int lookups = 1'000'000;
  size_t found = 0;
  const auto start = clock::now();
  // The index wraps round the entries, so at least one must exist. Adding up the hits uses each
  // lookup's result, and found equals lookups when every key resolves.
  for (int i = 0; i < lookups; ++i) found += table.lookup(entries[i % entries.size()]->key) != nullptr;
  const double ns = std::chrono::duration<double, std::nano>(clock::now() - start).count() / lookups;
  std::printf("lookup: %.1f ns per key (%zu found)\n", ns, found);
  return 0;
}
