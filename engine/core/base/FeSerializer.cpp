#include "engine/core/base/FeSerializer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/base/FeError.h"
#include "engine/core/base/KeyedHash.h"
#include "engine/core/base/TextTable.h"
#include "engine/math/FeStringUtil.h"

namespace feather {

namespace {

using Json = nlohmann::ordered_json;

class Reader {
public:
    Reader(const std::string& text, TextTable::Hash hash, std::size_t& steps)
        : _text(text), _hash(hash), _steps(steps) {}

    Json readValue(int depth) {
        const std::size_t at = _pos;
        const char c = next();
        switch (c) {
        case 'n':
            return nullptr;
        case 't':
            return true;
        case 'f':
            return false;
        case 'z':
            return 0;
        case 'i':
            return readInt();
        case 'd':
            return readFloat();
        case 'k':
            return std::nan("");
        case 'm':
            return -INFINITY;
        case 'p':
            return INFINITY;
        case 'y':
            return readString();
        case 'R':
            return readReference();
        case 'a':
            return readList(depth + 1);
        case 'o':
            return readRecord(depth + 1);
        default:
            throw invalidChar(at);
        }
    }

    // Any other failure met while reading, reported as the reader's own error at the place it stopped.
    Error failureHere() const { return invalidChar(_pos); }

private:
    const std::string& _text;
    // What finds the keys of a record: the hash of its table, and the count of its work.
    TextTable::Hash _hash;
    std::size_t& _steps;
    std::size_t _pos = 0;
    std::vector<std::string> _strings;
    long long _nullsExpanded = 0;
    long long _referencedText = 0;

    char peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }
    char next() {
        const char c = peek();
        ++_pos;
        return c;
    }

    Error invalidChar(std::size_t at) const {
        const std::string ch = at < _text.size() ? std::string(1, _text[at]) : std::string();
        return Error("Invalid char " + ch + " at position " +
                     std::to_string(at < _text.size() ? at : _text.size()));
    }

    // Digits wrap around like 32-bit integers; an optional leading "-" negates the result.
    int32_t readDigits() {
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++_pos;
        }
        uint32_t value = 0;
        while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
            value = value * 10u + static_cast<uint32_t>(_text[_pos] - '0');
            ++_pos;
        }
        if (negative) value = 0u - value;
        return static_cast<int32_t>(value);
    }

    Json readInt() { return readDigits(); }

    Json readFloat() {
        const std::size_t start = _pos;
        while (_pos < _text.size()) {
            const char c = _text[_pos];
            if ((c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' ||
                c == 'e' || c == 'E')
                ++_pos;
            else
                break;
        }
        const std::string run = _text.substr(start, _pos - start);
        char* end = nullptr;
        const double value = std::strtod(run.c_str(), &end);
        // Nothing that reads as a number gives NaN, as a lenient float parser would.
        if (end == run.c_str()) return std::nan("");
        return value;
    }

    Json readString() {
        const int32_t length = readDigits();
        if (next() != ':' || length < 0 ||
            _text.size() - std::min(_pos, _text.size()) < static_cast<std::size_t>(length))
            throw Error("Invalid string length");
        std::string decoded = decode(_text.substr(_pos, static_cast<std::size_t>(length)));
        _pos += static_cast<std::size_t>(length);
        _strings.push_back(decoded);
        return decoded;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    }

    static std::string decode(const std::string& s) {
        std::string out;
        out.reserve(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '+') {
                out += ' ';
            } else if (c == '%' && i + 2 < s.size()) {
                out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
                i += 2;
            } else {
                out += c;
            }
        }
        return out;
    }

    Json readReference() {
        const int32_t index = readDigits();
        if (index < 0 || static_cast<std::size_t>(index) >= _strings.size())
            throw Error("Invalid string reference");
        const std::string& referenced = _strings[static_cast<std::size_t>(index)];
        // A short text of many references to one long string would otherwise build gigabytes.
        _referencedText += static_cast<long long>(referenced.size());
        if (_referencedText > FeSerializer::MAX_REFERENCED_TEXT) throw Error("Invalid string reference");
        return referenced;
    }

    Json readList(int depth) {
        if (depth > FeSerializer::MAX_DEPTH) throw Error("Invalid object");
        Json list = Json::array();
        while (true) {
            const char c = peek();
            if (c == 'h') {
                ++_pos;
                return list;
            }
            if (c == 'u') {
                const std::size_t uAt = _pos;
                ++_pos;
                const int32_t count = readDigits();
                if (count > 0) {
                    _nullsExpanded += count;
                    if (_nullsExpanded > FeSerializer::MAX_NULL_RUN) throw invalidChar(uAt);
                    for (int32_t i = 0; i < count; ++i)
                        list.push_back(nullptr);
                }
                continue;
            }
            list.push_back(readValue(depth));
        }
    }

    static std::string keyText(const Json& key) {
        if (key.is_string()) return key.get<std::string>();
        if (key.is_boolean()) return key.get<bool>() ? "true" : "false";
        if (key.is_number_integer()) return std::to_string(key.get<int64_t>());
        if (key.is_number_float()) return FeStringUtil::floatToString(key.get<double>());
        // A list or record used as a key may hold bytes that are not UTF-8; they become U+FFFD
        // rather than a failure of the JSON library.
        return key.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    Json readRecord(int depth) {
        if (depth > FeSerializer::MAX_DEPTH) throw Error("Invalid object");
        // The pairs as they come, in a list whose growth moves them: the record's own list holds its keys
        // const, so each growth of it would copy every value below it.
        std::vector<std::pair<std::string, Json>> read;
        while (true) {
            if (_pos >= _text.size()) throw Error("Invalid object");
            if (peek() == 'g') {
                ++_pos;
                return recordOf(read);
            }
            const Json key = readValue(depth);
            if (key.is_null()) throw Error("Invalid object key");
            Json value = readValue(depth);
            read.emplace_back(keyText(key), std::move(value));
        }
    }

    // Records this small find a repeated key by comparing it with those before it, rather than making a
    // table for a few keys.
    static constexpr std::size_t FEW_KEYS = 8;

    // A repeated key keeps its first place, with the last value. The keys are looked up once the record
    // is read whole, when the list that holds them no longer moves: the table keeps views of them. The
    // keys come from a file a player may edit, so the table is one whose lookups are bounded whatever
    // they are; the record's own list would walk its keys for each lookup.
    Json recordOf(std::vector<std::pair<std::string, Json>>& read) {
        std::vector<bool> repeated(read.size());
        std::size_t kept = read.size();
        auto keepLast = [&](std::size_t first, std::size_t again) {
            read[first].second = std::move(read[again].second);
            repeated[again] = true;
            --kept;
        };
        if (read.size() <= FEW_KEYS) {
            for (std::size_t i = 1; i < read.size(); ++i)
                for (std::size_t j = 0; j < i; ++j) {
                    if (repeated[j]) continue;
                    ++_steps;
                    if (read[j].first == read[i].first) {
                        keepLast(j, i);
                        break;
                    }
                }
        } else {
            TextTable table(_hash);
            for (std::size_t i = 0; i < read.size(); ++i)
                if (const std::optional<std::size_t> first = table.findOrAdd(read[i].first, i))
                    keepLast(*first, i);
            _steps += table.steps();
        }
        Json record = Json::object();
        auto& entries =
            static_cast<std::vector<std::pair<const std::string, Json>>&>(record.get_ref<Json::object_t&>());
        entries.reserve(kept);
        for (std::size_t i = 0; i < read.size(); ++i)
            if (!repeated[i]) entries.emplace_back(std::move(read[i].first), std::move(read[i].second));
        return record;
    }
};

class Writer {
public:
    explicit Writer(std::size_t maxBytes = SIZE_MAX) : _max(maxBytes) {}

    void write(const Json& v) {
        if (_over) return;
        switch (v.type()) {
        case Json::value_t::null:
            _out += 'n';
            break;
        case Json::value_t::boolean:
            _out += v.get<bool>() ? 't' : 'f';
            break;
        case Json::value_t::number_integer:
            writeInteger(v.get<int64_t>());
            break;
        case Json::value_t::number_unsigned: {
            const uint64_t u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT32_MAX))
                writeInteger(static_cast<int64_t>(u));
            else
                writeFloat(static_cast<double>(u));
            break;
        }
        case Json::value_t::number_float:
            writeFloat(v.get<double>());
            break;
        case Json::value_t::string:
            writeString(v.get_ref<const std::string&>());
            break;
        case Json::value_t::array:
            writeList(v);
            break;
        case Json::value_t::object:
            _out += 'o';
            ++_closing;
            for (const auto& [key, value] : v.items()) {
                if (_over) return;
                writeString(key);
                write(value);
            }
            --_closing;
            _out += 'g';
            break;
        default:
            _out += 'n';
            break;
        }
        if (_out.size() > _max) _over = true;
    }

    // Whether the text passed its bound, and was left unfinished there.
    bool over() const { return _over; }
    std::string take() { return std::move(_out); }

private:
    std::string _out;
    std::size_t _max;
    bool _over = false;
    // The lists and records begun and not yet ended: the bytes that must still follow whatever is
    // written next.
    std::size_t _closing = 0;
    TextTable _table;
    // What the reader's budgets will have counted so far (see MAX_NULL_RUN, MAX_REFERENCED_TEXT).
    long long _nullsInRuns = 0;
    long long _referencedText = 0;
    // The strings written in full: the reader's table, which references index.
    std::size_t _stringsWritten = 0;

    void writeInteger(int64_t i) {
        if (i < INT32_MIN || i > INT32_MAX) return writeFloat(static_cast<double>(i));
        if (i == 0) {
            _out += 'z';
            return;
        }
        _out += 'i';
        _out += std::to_string(i);
    }

    void writeFloat(double d) {
        if (std::isnan(d)) {
            _out += 'k';
        } else if (std::isinf(d)) {
            _out += d < 0 ? 'm' : 'p';
        } else {
            _out += 'd';
            _out += exactText(d);
        }
    }

    // The engine's fifteen significant digits when they read back to the same number, else the
    // fewest more that do: a value saved and read again must not drift.
    static std::string exactText(double d) {
        char text[40];
        for (int digits = 15;; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, d);
            if (digits >= 17 || std::strtod(text, nullptr) == d) return text;
        }
    }

    // The bytes a text keeps as they are: 33 to 126 but the reserved characters, which are escaped
    // like the bytes outside that range.
    static const std::array<bool, 256>& plainBytes() {
        static const std::array<bool, 256> table = [] {
            std::array<bool, 256> plain{};
            for (int c = 33; c <= 126; ++c)
                plain[static_cast<std::size_t>(c)] = true;
            for (const char c : std::string_view("$&+,/:;=?@\"<>#%{}|\\^~[]`"))
                plain[static_cast<unsigned char>(c)] = false;
            return plain;
        }();
        return table;
    }

    // Whether a string whose written form takes `length` bytes still fits within the bound, with the
    // ends of the lists and records around it.
    bool fits(std::size_t length) const {
        return length <= _max && _out.size() + 2 + std::to_string(length).size() + _closing <= _max - length;
    }

    void writeString(const std::string& s) {
        // A string written in full before lies whole in the text so far, so one longer than that text
        // is new: when even its bytes unescaped would pass the bound, the text is over before a byte
        // of it is hashed or looked at (a record far past the bound is refused at once).
        if (s.size() > _out.size() && !fits(s.size())) {
            _over = true;
            return;
        }
        // One lookup that adds it when new: the hash of a long string is its longest step.
        const std::optional<std::size_t> found = _table.findOrAdd(s, _stringsWritten);
        if (found &&
            _referencedText + static_cast<long long>(s.size()) <= FeSerializer::MAX_REFERENCED_TEXT) {
            _referencedText += static_cast<long long>(s.size());
            _out += 'R';
            _out += std::to_string(*found);
            return;
        }
        // Written in full: new, or past the budget of referenced text. Either way the reader adds it
        // to its table, so the numbering stays the same on both sides.
        ++_stringsWritten;
        const auto& plain = plainBytes();
        std::size_t escaped = 0;
        for (const char ch : s)
            escaped += plain[static_cast<unsigned char>(ch)] ? 0 : 1;
        // Its length is known before it is written, so a text past the bound is never encoded.
        const std::size_t length = s.size() + 2 * escaped;
        const std::string lengthText = std::to_string(length);
        if (!fits(length)) {
            _over = true;
            return;
        }
        _out += 'y';
        _out += lengthText;
        _out += ':';
        if (escaped == 0) {
            _out += s;
            return;
        }
        static const char* hex = "0123456789ABCDEF";
        std::size_t at = _out.size();
        _out.resize(at + length);
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (plain[c]) {
                _out[at++] = ch;
            } else {
                _out[at++] = '%';
                _out[at++] = hex[c >> 4];
                _out[at++] = hex[c & 15];
            }
        }
    }

    void writeList(const Json& list) {
        _out += 'a';
        ++_closing;
        std::size_t nulls = 0;
        auto flushNulls = [&] {
            if (nulls > 1 && _nullsInRuns + static_cast<long long>(nulls) <= FeSerializer::MAX_NULL_RUN) {
                _nullsInRuns += static_cast<long long>(nulls);
                _out += 'u' + std::to_string(nulls);
            } else {
                // One or past the reader's budget for runs: spelled out, which costs the text as much
                // as the list costs memory.
                _out.append(nulls, 'n');
            }
            nulls = 0;
        };
        for (const auto& e : list) {
            if (_over) return;
            if (e.is_null()) {
                ++nulls;
                continue;
            }
            flushNulls();
            write(e);
        }
        flushNulls();
        --_closing;
        _out += 'h';
    }
};

} // namespace

nlohmann::ordered_json FeSerializer::unserialize(const std::string& text) {
    std::size_t steps = 0;
    return unserializeCounted(text, &KeyedHash::hash, steps);
}

nlohmann::ordered_json FeSerializer::unserializeCounted(const std::string& text, TextTable::Hash hash,
                                                        std::size_t& steps) {
    Reader reader(text, hash, steps);
    try {
        return reader.readValue(0);
    } catch (const Error&) {
        throw;
    } catch (const nlohmann::json::exception&) {
        throw reader.failureHere();
    }
}

std::string FeSerializer::serialize(const nlohmann::ordered_json& value) {
    Writer writer;
    writer.write(value);
    return writer.take();
}

std::optional<std::string> FeSerializer::serializeWithin(const nlohmann::ordered_json& value,
                                                         std::size_t maxBytes) {
    Writer writer(maxBytes);
    writer.write(value);
    if (writer.over()) return std::nullopt;
    return writer.take();
}

} // namespace feather
