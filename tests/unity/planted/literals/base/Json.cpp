/*
 * Writes fixed texts whose unpaired braces are only literal characters.
 */
namespace feather {

void Json::open() {
    write('}');
    write("namespace { int value; }");
    write(R"({"value": [1, 2]} })");
    write(R"x(one " and a brace { after ")" )x");
}

} // namespace feather
