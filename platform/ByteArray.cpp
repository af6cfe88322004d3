/*
 * Reads and writes bytes at a shared position that moves on with each access; reading past the end
 * gives 0 or a shorter text instead of failing.
 */
#include "platform/ByteArray.h"

#include <algorithm>

namespace platform {

uint8_t ByteArray::readUnsignedByte() {
    if (position >= data.size()) {
        position = data.size();
        return 0;
    }
    return data[position++];
}

void ByteArray::writeByte(int value) {
    // Keeps the low eight bits, so 256 is written as 0 and -1 as 255.
    uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    if (position < data.size())
        data[position] = byte;
    else
        data.push_back(byte);
    ++position;
}

std::string ByteArray::readUTFBytes(size_t length) {
    size_t n = std::min(length, get_bytesAvailable());
    std::string text(data.begin() + static_cast<std::ptrdiff_t>(position),
                     data.begin() + static_cast<std::ptrdiff_t>(position + n));
    position += n;
    return text;
}

void ByteArray::writeUTFBytes(const std::string& text) {
    for (unsigned char ch : text)
        writeByte(ch);
}

} // namespace platform
