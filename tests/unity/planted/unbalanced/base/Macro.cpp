#define OPEN {
namespace feather {
void Macro::run() OPEN
}
} // namespace feather
