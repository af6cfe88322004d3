#include "platform/files/ByteArray.h"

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
    // A position moved past the end grows the array with zeros up to it, so the byte lands where asked.
    if (position >= data.size()) data.resize(position + 1);
    data[position++] = static_cast<uint8_t>(value & 0xFF);
}

std::string ByteArray::readUTFBytes(size_t length) {
    size_t n = std::min(length, get_bytesAvailable());
    if (n == 0) return {}; // the position may lie past the end, where no iterator may point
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
