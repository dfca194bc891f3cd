# cmake -DINPUT=<file> -DOUTPUT=<source> -P EmbedImage.cmake
# Writes a C++ source that holds the file's bytes and hands them out through the plug-in's
# image export.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from the module's image at build time.\n"
"#include \"OrvandalePlugin.h\"\n\n"
"namespace {\n"
"const unsigned char ImageBytes[${size}] = {\n    ${bytes}\n};\n"
"} // namespace\n\n"
"// The image as PNG bytes, valid while the library is loaded.\n"
"ORV_PLUGIN_EXPORT const unsigned char* plugin_image(size_t* size) noexcept\n{\n"
"    if (size)\n        *size = sizeof ImageBytes;\n"
"    return ImageBytes;\n}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
