/*
 * Gives Special a text form, "none" for None and "some" for any other value, and a hash equal to
 * its numeric value, which lets it key unordered containers.
 */
namespace game {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

} // namespace

std::ostream& operator<<(std::ostream& out, Special special) {
    return out << toText(special);
}
std::string toText(Special special) {
    return special == Special::None ? "none" : "some";
}

void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << c.name;
}

void shared();
extern int counter;
template <class T> T largest(T a, T b);

} // namespace game

namespace std {
template <> struct hash<game::Special> {
    size_t operator()(game::Special special) const { return static_cast<size_t>(special); }
};
} // namespace std
