/*
 * Registers the maxSpeed field on the first construction; the static local stops repeats.
 */
namespace game {
namespace {

void registerFields() {
    static const bool done = [] { return Registry::define<Player>("maxSpeed", &Player::maxSpeed); }();
    (void)done;
}

} // namespace

Player::Player() {
    registerFields();
}

} // namespace game
