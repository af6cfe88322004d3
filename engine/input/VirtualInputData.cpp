/*
 * Reads the embedded text at construction, falling back to empty text.
 */
#include "engine/input/VirtualInputData.h"

#include "engine/graphics/FeEmbeddedResource.h"

namespace feather {

VirtualInputData::VirtualInputData() : _bytes(FeEmbeddedResource::bytes(resourceName).value_or("")) {}

} // namespace feather
