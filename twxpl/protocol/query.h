// Reading the request's query text, e.g. "SET_COM1(122800,118000)". Any thread.
#pragma once

#include <string>

// The text before the first "(", or all of it.
std::string get_query_method(const std::string& query);

// The text between the first "(" and the last ")" (see query.cpp for the exact rule).
std::string qet_query_params(const std::string& query);

// The parameter at a zero-based position of the comma-separated list, as an int or a float.
// Throws ConversionError when the entry is absent or does not convert.
int get_query_param(const std::string& params, int position);
float get_guery_paramf(const std::string& params, int position);
