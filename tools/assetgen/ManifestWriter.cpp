#include "tools/assetgen/ManifestWriter.h"

#include "engine/core/base/FeSerializer.h"
#include "platform/files/AssetType.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace assetgen {

void ManifestWriter::add(const std::string& id, const std::string& path, const std::string& type) {
    // The library drops the rest of the manifest at the first unknown type, so catch it here instead.
    if (!platform::assetTypeFromName(type))
        throw std::invalid_argument("assetgen: unknown asset type " + type);
    for (const Record& record : records_)
        if (record.id == id) throw std::invalid_argument("assetgen: asset id listed twice: " + id);
    records_.push_back({id, path, type});
}

std::string ManifestWriter::serialize() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Record& record : records_)
        list.push_back({{"id", record.id}, {"path", record.path}, {"type", record.type}});
    return feather::FeSerializer::serialize(list);
}

} // namespace assetgen
