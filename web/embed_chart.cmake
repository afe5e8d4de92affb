# Writes a C++ source that holds a file's bytes as BuiltInChart() (web/built_in_chart.h).
#   cmake -DINPUT=data/wc.dat -DOUTPUT=built_in_chart.cc -P embed_chart.cmake
file(READ ${INPUT} hex HEX)
get_filename_component(name ${INPUT} NAME)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "(................................)" "\\1\n    " hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT}.new
"// Written by web/embed_chart.cmake from ${name}.
#include \"web/built_in_chart.h\"

namespace pickadoro {
namespace {

constexpr char kChart[] = {
    ${bytes}'\\0'};

}  // namespace

std::optional<std::string_view> BuiltInChart() { return std::string_view(kChart, ${size}); }

}  // namespace pickadoro
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
