/*
 * Parses the text as IPv6 and keeps the dotted IPv4 tail only for the mapped form; any other
 * input, parsed or not, comes back unchanged.
 */
#include "protocol/client_address.h"

#include "support/ip_address.h"

std::string ClientAddressText(const std::string& remote_address) {
    const std::optional<IpAddress> address = ParseIPv6(remote_address);
    if (!address) {
        return remote_address;
    }
    const std::string text = AddressText(*address);
    constexpr char kMapped[] = "::ffff:";
    return text.rfind(kMapped, 0) == 0 && text.find('.') != std::string::npos
               ? text.substr(sizeof kMapped - 1)
               : remote_address;
}
