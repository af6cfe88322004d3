#pragma once

namespace feather {

// Present only as a class name; it carries nothing at run time.
class FeMacroUtil {};

} // namespace feather
