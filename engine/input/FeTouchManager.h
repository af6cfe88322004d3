/*
 * A touch manager that adds nothing to its idle base.
 */
#pragma once
#include "engine/input/FeIdleInputManager.h"

namespace feather {

class FeTouchManager : public FeIdleInputManager {};

} // namespace feather
