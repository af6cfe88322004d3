/*
 * Gives Team a text form, "pink" for Pink and "blue" for any other value, and a hash taken from
 * its numeric value for use in unordered containers.
 */
namespace game {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

} // namespace

std::ostream& operator<<(std::ostream& out, Team team) {
    return out << toText(team);
}
std::string toText(Team team) {
    return team == Team::Pink ? "pink" : "blue";
}

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

void shared();
extern int counter;
template <class T> T largest(T a, T b);

} // namespace game

namespace std {
template <> struct hash<game::Team> {
    size_t operator()(game::Team team) const { return static_cast<size_t>(team); }
};
} // namespace std
