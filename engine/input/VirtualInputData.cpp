#include "engine/input/VirtualInputData.h"

#include "engine/input/FeEmbeddedResource.h"

namespace feather {

VirtualInputData::VirtualInputData() : _bytes(FeEmbeddedResource::bytes(resourceName).value_or("")) {}

} // namespace feather
