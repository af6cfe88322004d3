#include "engine/core/FeGameArea.h"

namespace feather {

FeGameArea::~FeGameArea() = default;

} // namespace feather
