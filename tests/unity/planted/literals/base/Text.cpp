namespace feather {

/* A brace in a comment: { */
void Text::open() {
    // and in a line comment: }
    write("{ \" }");
    write("namespace { int value; }");
    write('{');
    write(R"(a } (b) "c" {)");
}

} // namespace feather
