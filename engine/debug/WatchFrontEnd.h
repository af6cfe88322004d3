#pragma once

namespace feather {

// Present so engine code may hold and call it; with no debugger in this build it does nothing.
class WatchFrontEnd {};

} // namespace feather
