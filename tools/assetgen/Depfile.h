#pragma once
#include <string>
#include <vector>

namespace assetgen {

// The make-style rule "<target>: <input> ..." that tells the build which files a target was made from;
// spaces, '#' and '$' in a path are escaped the way the build tools read them.
std::string depfileText(const std::string& target, const std::vector<std::string>& inputs);

// Writes depfileText to path through a temporary file and a rename; throws std::runtime_error when it
// cannot.
void writeDepfile(const std::string& path, const std::string& target, const std::vector<std::string>& inputs);

} // namespace assetgen
