#pragma once
// Window and monitor geometry. All positions and sizes are physical pixels.
#include <cstdint>
#include <string>

namespace lq::fw {

struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct Monitor {
  std::string name;
  PhysicalPosition position;  // whole area
  PhysicalSize size;          // whole area
  PhysicalPosition work_position;
  PhysicalSize work_size;
  double scale_factor = 1.0;
};

}  // namespace lq::fw
