/*
 * Builds one make rule from a target and its inputs and saves it, throwing if the write fails.
 */
#include "tools/assetgen/Depfile.h"

#include "platform/files/FileSystem.h"

#include <stdexcept>

namespace assetgen {

namespace {

std::string escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

} // namespace

std::string depfileText(const std::string& target, const std::vector<std::string>& inputs) {
    std::string text = escaped(target) + ":";
    // Each input gets its own continued line; without inputs only "target:" remains.
    for (const std::string& input : inputs)
        text += " \\\n  " + escaped(input);
    return text + "\n";
}

void writeDepfile(const std::string& path, const std::string& target,
                  const std::vector<std::string>& inputs) {
    if (!platform::FileSystem::writeFile(path, depfileText(target, inputs)))
        throw std::runtime_error("assetgen: cannot write " + path);
}

} // namespace assetgen
