/*
 * Inherits the idle manager's steps unchanged, so it reads no device.
 */
#pragma once
#include "engine/input/FeIdleInputManager.h"

namespace feather {

class FeGamepadManager : public FeIdleInputManager {};

} // namespace feather
