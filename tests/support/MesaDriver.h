#pragma once

namespace qvtest {

// Mesa's driver keeps some allocations of its own start-up reachable only from its own data. Unloaded
// when SDL closes the window's GL library, they would read as leaks; kept loaded, they read as what
// they are. The driver under Xvfb is the software one: tests that draw with OpenGL call this first.
void keepMesaSoftwareDriverLoaded();

} // namespace qvtest
