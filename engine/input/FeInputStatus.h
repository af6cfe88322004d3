#pragma once

namespace feather {

// The four states of every key, button and touch, kept as plain integers.
namespace FeInputStatus {
constexpr int JUST_RELEASED = -1;
constexpr int RELEASED = 0;
constexpr int PRESSED = 1;
constexpr int JUST_PRESSED = 2;
} // namespace FeInputStatus

} // namespace feather
