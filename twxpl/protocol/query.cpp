#include "protocol/query.h"

#include <vector>

#include "support/text.h"

namespace {

std::string Entry(const std::string& params, int position, const char* reader) {
    const std::vector<std::string> entries = split(params, ",");
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
        throw ConversionError(std::string(reader) + " (twxpl): parameter " +
                              std::to_string(position) + " is absent");
    }
    return entries[position];
}

}  // namespace

std::string get_query_method(const std::string& query) {
    return query.substr(0, query.find('('));
}

// From just after the first "(" (or the start, without one) to just before the last ")" when it
// stands there or later; otherwise to the end.
std::string qet_query_params(const std::string& query) {
    const std::string::size_type open = query.find('(');
    const std::string::size_type start = open == std::string::npos ? 0 : open + 1;
    const std::string::size_type close = query.rfind(')');
    const std::string::size_type end =
        close != std::string::npos && close >= start ? close : query.size();
    return query.substr(start, end - start);
}

int get_query_param(const std::string& params, int position) {
    return str2int(Entry(params, position, "get_query_param"));
}

float get_guery_paramf(const std::string& params, int position) {
    return str2float(Entry(params, position, "get_guery_paramf"));
}
