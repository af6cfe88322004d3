#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

    std::vector<uint8_t> data;
    size_t position = 0;

    size_t get_length() const { return data.size(); }
    size_t get_bytesAvailable() const { return position < data.size() ? data.size() - position : 0; }
    // Reading past the end returns 0 and leaves the position at the end.
    uint8_t readUnsignedByte();
    void writeByte(int value);
    // Reads up to `length` bytes as text.
    std::string readUTFBytes(size_t length);
    void writeUTFBytes(const std::string& text);
    std::string toString() const { return std::string(data.begin(), data.end()); }
};

} // namespace platform
