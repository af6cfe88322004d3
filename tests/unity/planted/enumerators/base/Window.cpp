namespace feather {
namespace {

enum Layout : int { Cascade, Tile = 2 };

} // namespace

int Window::layout() const {
    return Tile;
}

} // namespace feather
