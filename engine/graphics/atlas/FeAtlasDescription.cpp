/*
 * Turns five atlas text formats into Entry records meant to be read alike: x, y, width and height
 * give the region as it lies on the sheet, the source size and offset place it in the untrimmed
 * picture, and angle is the turn that stands it upright. A reader fills one entry, passes it to
 * the sink and moves on, so an error ends the reading at that point. Most helpers turn bad values
 * into 0; the strict ones used for Sparrow throw when an attribute is absent. Numbers in the
 * formats other than JSON go through parseInt or parseFloat.
 */
#include "engine/graphics/atlas/FeAtlasDescription.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/core/base/FeError.h"
#include "engine/math/FeStringUtil.h"
#include "platform/files/JsonReader.h"

namespace feather {

namespace {

using Json = nlohmann::ordered_json;

// A fixed ASCII set, so the answer does not change with the C locale and a negative char is no
// problem, as it would be for std::isspace.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The -1 for a character that is no hexadecimal digit is what ends the digit loop in parseInt.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int32_t clampToInt(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A number member of a JSON object; anything missing or not a number reads as 0.
double jsonNumber(const Json& object, const char* member) {
    if (!object.is_object()) return 0;
    auto it = object.find(member);
    if (it == object.end() || !it->is_number()) return 0;
    return it->get<double>();
}

// A missing member gives a shared null value instead of an error, so lookups can be chained: the
// is_array, is_string and similar tests on it are simply false. The reference otherwise points
// into object and is good only as long as that lives.
const Json& jsonMember(const Json& object, const char* member) {
    static const Json none;
    if (!object.is_object()) return none;
    auto it = object.find(member);
    return it == object.end() ? none : *it;
}

// One TexturePacker frame entry, the same in the hash and the array layout.
void texturePackerEntry(std::optional<std::string> name, const Json& entry,
                        const FeAtlasDescription::Sink& sink) {
    const Json& rotated = jsonMember(entry, "rotated");
    // Only a JSON boolean counts; the string "true" leaves the frame unturned.
    bool turned = rotated.is_boolean() && rotated.get<bool>();
    const Json& frame = jsonMember(entry, "frame");
    const Json& sourceSize = jsonMember(entry, "sourceSize");
    const Json& spriteSourceSize = jsonMember(entry, "spriteSourceSize");
    FeAtlasDescription::Entry e;
    e.name = std::move(name);
    e.sourceWidth = jsonNumber(sourceSize, "w");
    e.sourceHeight = jsonNumber(sourceSize, "h");
    e.offsetX = jsonNumber(spriteSourceSize, "x");
    e.offsetY = jsonNumber(spriteSourceSize, "y");
    e.x = jsonNumber(frame, "x");
    e.y = jsonNumber(frame, "y");
    // A turned picture is stored with its width and height exchanged.
    e.width = jsonNumber(frame, turned ? "h" : "w");
    // The file gives the upright size, the entry needs the size on the sheet: a turned frame with
    // w 30 and h 50 becomes width 50 and height 30.
    e.height = jsonNumber(frame, turned ? "w" : "h");
    e.angle = turned ? -90 : 0;
    sink(e);
}

// The returned node is only a handle into document, so the caller has to keep document alive for
// as long as it walks the nodes.
pugi::xml_node parseXml(pugi::xml_document& document, const std::string& description) {
    pugi::xml_parse_result result = document.load_buffer(description.data(), description.size());
    if (!result) throw Error("Atlas description is not valid XML");
    return document.document_element();
}

// Lenient read: an absent attribute and text without leading digits both give 0, while "12px"
// gives 12.
int32_t xmlInt(const pugi::xml_node& node, const char* attribute) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return 0;
    return FeAtlasDescription::parseInt(a.value()).value_or(0);
}

pugi::xml_attribute requiredAttribute(const pugi::xml_node& node, const char* attribute) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) throw Error(std::string(node.name()) + " is missing attribute " + attribute);
    return a;
}

// A number that does not read as one counts as 0 rather than NaN, which no frame size can use.
double requiredNumber(const pugi::xml_node& node, const char* attribute) {
    double value = FeAtlasDescription::parseFloat(requiredAttribute(node, attribute).value());
    // The test also catches infinity: "1e999" overflows in strtod and ends up as 0 here.
    return std::isfinite(value) ? value : 0;
}

// Strict about presence only: an absent attribute throws, but one whose text has no digits reads
// as 0.
int32_t requiredInt(const pugi::xml_node& node, const char* attribute) {
    return FeAtlasDescription::parseInt(requiredAttribute(node, attribute).value()).value_or(0);
}

// The comparison is exact and case-sensitive, so "True" does not match "true".
bool hasValue(const pugi::xml_node& node, const char* attribute, const char* value) {
    pugi::xml_attribute a = node.attribute(attribute);
    return a && std::string(a.value()) == value;
}

} // namespace

std::optional<int32_t> FeAtlasDescription::parseInt(const std::string& text) {
    size_t i = 0;
    // The prefix counts only at the very start. " 0x10" and "-0x10" take the decimal path, which
    // stops at the x and gives 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int64_t value = 0;
        bool any = false;
        for (i = 2; i < text.size() && hexValue(text[i]) >= 0; ++i) {
            any = true;
            // Growth stops once the value has passed 32 bits, so a long run of digits cannot
            // overflow int64_t; the digits are still consumed, and the result is decided by the
            // range test below.
            if (value <= 0xFFFFFFFFLL) value = value * 16 + hexValue(text[i]);
        }
        if (!any) return std::nullopt;
        // Eight hexadecimal digits spell a full 32-bit pattern, as colours are written.
        if (value > 0xFFFFFFFFLL) return std::numeric_limits<int32_t>::max();
        // The bit pattern is kept, so "0xFFFFFFFF" gives -1, whereas the nine digits of
        // "0x100000000" were already held at the largest int.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        any = true;
        // Digits past this limit can be dropped, because the value is already outside the int
        // range: "99999999999" stops growing at 9999999999 and is clamped to 2147483647.
        if (value <= 0x100000000LL) value = value * 10 + (text[i] - '0');
    }
    if (!any) return std::nullopt;
    // The sign is applied while still in 64 bits, so "-2147483648" comes out exactly.
    return clampToInt(negative ? -value : value);
}

// Scans the longest prefix that forms a number and converts just that: "3.5e2px" gives 350.
double FeAtlasDescription::parseFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers but "." alone is NaN.
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is looked at through a second index and taken only when a digit follows;
        // for "2e+" i stays on the e and the result is 2.
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            i = e;
            while (i < text.size() && isDigit(text[i]))
                ++i;
        }
    }
    // Only the characters checked above reach strtod, so it reads exactly this number.
    std::string number = text.substr(start, i - start);
    return std::strtod(number.c_str(), nullptr);
}

// The result holds at least one part, even for an empty text, and readSpriteSheetPacker relies on
// that when it takes the first part unchecked. Neighbouring separators give empty parts: "a,,b"
// split at "," is "a", "", "b".
std::vector<std::string> FeAtlasDescription::split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t found = text.find(separator, start);
        // An empty separator is found at start every time without moving forward, so it has to
        // leave the loop here; the whole text is then the only part.
        if (found == std::string::npos || separator.empty()) break;
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// For "size: 32, 48" start lies just after the colon, giving 32 and 48; parseInt skips the blanks.
// Both slots are written on every path, so a buffer used again keeps nothing of the line before.
void FeAtlasDescription::getDimensions(const std::string& line, int32_t (&buffer)[2]) {
    size_t colon = line.find(':');
    size_t comma = line.find(',');
    size_t start = colon == std::string::npos ? 0 : colon + 1;
    // A comma in front of the colon is not the one between the numbers, and comma - start would
    // wrap around for it.
    if (comma != std::string::npos && comma >= start) {
        buffer[0] = parseInt(line.substr(start, comma - start)).value_or(0);
        buffer[1] = parseInt(line.substr(comma + 1)).value_or(0);
    } else {
        // A line without the comma holds one number at most.
        buffer[0] = parseInt(line.substr(std::min(start, line.size()))).value_or(0);
        buffer[1] = 0;
    }
}

void FeAtlasDescription::readTexturePackerJson(const std::string& description, const Sink& sink) {
    Json data = platform::JsonReader::parse(description);
    if (data.is_discarded()) throw Error("Atlas description is not valid JSON");
    // A document that is not an object also yields the null value here and so ends in the "no
    // frames" error. An empty array or object is accepted and produces no entries.
    const Json& frames = jsonMember(data, "frames");
    if (frames.is_array()) {
        for (const Json& element : frames) {
            const Json& filename = jsonMember(element, "filename");
            std::optional<std::string> name;
            // A filename that is absent or not a string leaves the name unset, and the entry is
            // still delivered.
            if (filename.is_string()) name = filename.get<std::string>();
            texturePackerEntry(std::move(name), element, sink);
        }
    } else if (frames.is_object()) {
        // ordered_json lists the members in the order the document wrote them.
        for (auto it = frames.begin(); it != frames.end(); ++it)
            texturePackerEntry(it.key(), it.value(), sink);
    } else {
        throw Error("Atlas description has no frames");
    }
}

void FeAtlasDescription::readTexturePackerXml(const std::string& description, const Sink& sink) {
    pugi::xml_document document;
    pugi::xml_node first = parseXml(document, description);
    // The tag name of a child is not checked: each element under the root counts as a sprite, and
    // other kinds of node are skipped.
    for (pugi::xml_node sprite = first.first_child(); sprite; sprite = sprite.next_sibling()) {
        if (sprite.type() != pugi::node_element) continue;
        Entry e;
        if (pugi::xml_attribute n = sprite.attribute("n")) e.name = n.value();
        // Either offset attribute marks the sprite as trimmed. From then on oW and oH supply the
        // source size, and one of the four that is absent reads as 0.
        bool trimmed = sprite.attribute("oX") || sprite.attribute("oY");
        e.angle = hasValue(sprite, "r", "y") ? -90 : 0;
        e.x = xmlInt(sprite, "x");
        e.y = xmlInt(sprite, "y");
        e.width = xmlInt(sprite, "w");
        e.height = xmlInt(sprite, "h");
        e.sourceWidth = e.width;
        e.sourceHeight = e.height;
        if (trimmed) {
            e.offsetX = xmlInt(sprite, "oX");
            e.offsetY = xmlInt(sprite, "oY");
            e.sourceWidth = xmlInt(sprite, "oW");
            e.sourceHeight = xmlInt(sprite, "oH");
        }
        sink(e);
    }
}

void FeAtlasDescription::readSparrow(const std::string& description, const Sink& sink) {
    pugi::xml_document document;
    pugi::xml_node first = parseXml(document, description);
    for (pugi::xml_node texture = first.child("SubTexture"); texture;
         texture = texture.next_sibling("SubTexture")) {
        Entry e;
        e.name = requiredAttribute(texture, "name").value();
        // The presence of frameX alone decides this; once it is there, frameY, frameWidth and
        // frameHeight become required and their absence throws.
        bool trimmed = static_cast<bool>(texture.attribute("frameX"));
        bool turned = hasValue(texture, "rotated", "true");
        e.flipX = hasValue(texture, "flipX", "true");
        e.flipY = hasValue(texture, "flipY", "true");
        e.x = requiredNumber(texture, "x");
        e.y = requiredNumber(texture, "y");
        e.width = requiredNumber(texture, "width");
        e.height = requiredNumber(texture, "height");
        double sizeX = 0, sizeY = 0, sizeWidth = e.width, sizeHeight = e.height;
        if (trimmed) {
            sizeX = requiredInt(texture, "frameX");
            sizeY = requiredInt(texture, "frameY");
            sizeWidth = requiredInt(texture, "frameWidth");
            sizeHeight = requiredInt(texture, "frameHeight");
        }
        e.angle = turned ? -90 : 0;
        // The format gives the position of the full picture relative to the trimmed part, so the
        // sign is reversed: frameX -5 means the part starts 5 pixels in.
        e.offsetX = -sizeX;
        e.offsetY = -sizeY;
        // Without trimming the source size comes from the region on the sheet, which a turn has
        // exchanged: a turned 50 by 30 region is a picture of 30 by 50. The frameWidth and
        // frameHeight of a trimmed one are used as written.
        bool swap = turned && !trimmed;
        e.sourceWidth = swap ? sizeHeight : sizeWidth;
        e.sourceHeight = swap ? sizeWidth : sizeHeight;
        sink(e);
    }
}

void FeAtlasDescription::readLibGdx(const std::string& description, const Sink& sink) {
    std::vector<std::string> lines = split(FeStringUtil::trim(description), "\n");
    // Without a size line the repeat line comes fourth; the header is then one line shorter.
    size_t header = lines.size() > 3 && lines[3].find("repeat:") != std::string::npos ? 4 : 5;
    // The test keeps the unsigned subtraction from wrapping around when the text is shorter than
    // its header.
    size_t remaining = lines.size() > header ? lines.size() - header : 0;
    // A region takes seven lines, of which the first six are read. The division drops an
    // incomplete region at the end, so 16 remaining lines give 2 regions and the indexing below
    // stays inside the list.
    size_t count = remaining / 7;
    int32_t buffer[2] = {0, 0};
    for (size_t i = 0; i < count; ++i) {
        const std::string* region = &lines[header + 7 * i];
        Entry e;
        e.name = region[0];
        bool turned = region[1].find("true") != std::string::npos;
        getDimensions(region[2], buffer);
        // The numbers are copied out at once because the next getDimensions call overwrites the
        // same buffer.
        double x = buffer[0], y = buffer[1];
        getDimensions(region[3], buffer);
        double w = buffer[0], h = buffer[1];
        e.x = x;
        e.y = y;
        e.width = turned ? h : w;
        e.height = turned ? w : h;
        e.angle = turned ? 90 : 0;
        getDimensions(region[4], buffer);
        e.sourceWidth = buffer[0];
        e.sourceHeight = buffer[1];
        getDimensions(region[5], buffer);
        // The format measures the offset from the bottom edge; frames measure it from the top.
        e.offsetX = buffer[0];
        // With h as the upright height, a source height of 64, a bottom offset of 10 and h 40
        // leave 64 - 10 - 40 = 14 pixels above the picture.
        e.offsetY = e.sourceHeight - buffer[1] - h;
        sink(e);
    }
}

void FeAtlasDescription::readSpriteSheetPacker(const std::string& description, const Sink& sink) {
    for (const std::string& line : split(FeStringUtil::trim(description), "\n")) {
        std::vector<std::string> halves = split(line, "=");
        Entry e;
        e.name = FeStringUtil::trim(halves[0]);
        std::vector<std::string> numbers = split(halves.size() > 1 ? FeStringUtil::trim(halves[1]) : "", " ");
        // Positions past the end of the list read as 0, so a line without "=" or with too few
        // numbers still gives an entry.
        auto number = [&numbers](size_t index) -> double {
            return index < numbers.size() ? parseInt(numbers[index]).value_or(0) : 0;
        };
        e.x = number(0);
        e.y = number(1);
        e.width = number(2);
        e.height = number(3);
        e.sourceWidth = e.width;
        e.sourceHeight = e.height;
        sink(e);
    }
}

} // namespace feather
