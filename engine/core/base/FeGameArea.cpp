/*
 * Gives FeGameArea's virtual destructor its one definition, outside the header.
 */
#include "engine/core/base/FeGameArea.h"

namespace feather {

FeGameArea::~FeGameArea() = default;

} // namespace feather
