#pragma once
#include <cstddef>

namespace qvtest {

// Fills a pipe through its write end until it takes nothing more, leaving the description blocking as it
// was: a reader that has stopped reading. The number of bytes put in.
std::size_t fillPipe(int writeEnd);

} // namespace qvtest
