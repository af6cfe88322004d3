#include "tools/assetgen/EotWriter.h"

#include <limits>
#include <stdexcept>

namespace assetgen {

namespace {

// Every EOT field is little-endian, unlike the font it wraps.
constexpr auto u8 = appendUint<ByteOrder::Little, 1>;
constexpr auto u16 = appendUint<ByteOrder::Little, 2>;
constexpr auto u32 = appendUint<ByteOrder::Little, 4>;

// A name field: zero padding, its size in bytes, then UTF-16LE without a terminator.
void nameField(Bytes& out, const std::u16string& text) {
    u16(out, 0);
    if (text.size() * 2 > std::numeric_limits<std::uint16_t>::max())
        throw std::runtime_error("assetgen: font name too long for EOT");
    u16(out, static_cast<std::uint16_t>(text.size() * 2));
    for (char16_t c : text)
        u16(out, static_cast<std::uint16_t>(c));
}

constexpr std::uint32_t kVersion = 0x00020001;
constexpr std::uint16_t kMagic = 0x504C;
constexpr std::uint8_t kDefaultCharset = 1;

} // namespace

Bytes wrapEot(const SfntFont& font) {
    const Bytes& data = font.data();
    if (data.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::runtime_error("assetgen: font too large for EOT");
    Bytes out;
    u32(out, 0); // total size, known at the end
    u32(out, static_cast<std::uint32_t>(data.size()));
    u32(out, kVersion);
    u32(out, 0); // flags: not compressed, no subsetting, no XOR obfuscation
    for (std::uint8_t b : font.panose())
        u8(out, b);
    u8(out, kDefaultCharset);
    u8(out, font.italic() ? 1 : 0);
    u32(out, font.weightClass());
    u16(out, font.fsType());
    u16(out, kMagic);
    for (std::uint32_t range : font.unicodeRanges())
        u32(out, range);
    for (std::uint32_t range : font.codePageRanges())
        u32(out, range);
    u32(out, font.checksumAdjustment());
    for (int i = 0; i < 4; ++i)
        u32(out, 0);              // reserved
    nameField(out, font.name(1)); // family
    nameField(out, font.name(2)); // style
    nameField(out, font.name(5)); // version
    nameField(out, font.name(4)); // full name
    nameField(out, u"");          // root string: usable from any site
    out.insert(out.end(), data.begin(), data.end());
    storeUint<ByteOrder::Little, 4>(out, 0, static_cast<std::uint32_t>(out.size()));
    return out;
}

} // namespace assetgen
