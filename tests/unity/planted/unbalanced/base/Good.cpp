namespace feather {
void Good::run() {}
} // namespace feather
