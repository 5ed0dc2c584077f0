// The signature that ends every reply: MD5 over method, record, "ok" and the shared secret.
#pragma once

#include <string>

// Any thread; each call uses a hash object of its own. 32 lower-case hexadecimal characters.
std::string get_validated_hash(const std::string& method, const std::string& record,
                               const std::string& secret);
