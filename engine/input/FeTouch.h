/*
 * A touch that adds nothing to the pointer it derives from.
 */
#pragma once
#include "engine/input/FePointer.h"

namespace feather {

class FeTouch : public FePointer {};

} // namespace feather
