#pragma once
#include "tools/assetgen/Bytes.h"

#include <string>
#include <vector>

namespace assetgen {

// The records of the manifest that the game's asset library reads: one per asset that lies beside
// the executable under its path.
class ManifestWriter {
public:
    struct Record {
        std::string id;
        std::string path;
        std::string type; // one of the eight asset type names, upper case
    };

    // Throws std::invalid_argument for an unknown type name or an id listed twice.
    void add(const std::string& id, const std::string& path, const std::string& type);

    // The serialized list of records, each with the text fields "id", "path" and "type".
    std::string serialize() const;

private:
    std::vector<Record> records_;
};

} // namespace assetgen
