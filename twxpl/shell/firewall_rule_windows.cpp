/*
 * Turns one Windows Firewall rule, read through its COM properties, into a FirewallRule. The
 * direction is read first, and an outbound rule stops there. For an inbound rule every other field
 * is read, and its program is classed against X-Plane's path by comparing the two as Windows does.
 */
#include "shell/firewall_rule_windows.h"

#include "shell/com_windows.h"
#include "shell/firewall_program_windows.h"

std::optional<FirewallRule> ReadRule(INetFwRule& from, const std::wstring& program) {
    FirewallRule rule;
    // The default never reaches the rule: a failed read returns none before `direction` is used.
    NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_IN;
    if (FAILED(from.get_Direction(&direction))) {
        return std::nullopt;
    }
    rule.inbound = direction == NET_FW_RULE_DIR_IN;
    if (!rule.inbound) {
        return rule;  // no other field counts
    }
    Bstr name, ports, application, service, remote, local, types;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    NET_FW_ACTION action = NET_FW_ACTION_BLOCK;
    // Initialised so that VariantClear below is valid even when get_Interfaces fails or is never
    // reached.
    VARIANT interfaces;
    VariantInit(&interfaces);
    // `&&` stops at the first failing property, so later ones are left unread; any failure makes
    // the whole rule none.
    const bool read =
        SUCCEEDED(from.get_Name(name.Out())) && SUCCEEDED(from.get_Enabled(&enabled)) &&
        SUCCEEDED(from.get_Action(&action)) && SUCCEEDED(from.get_Profiles(&rule.profiles)) &&
        SUCCEEDED(from.get_Protocol(&rule.protocol)) &&
        SUCCEEDED(from.get_LocalPorts(ports.Out())) &&
        SUCCEEDED(from.get_ApplicationName(application.Out())) &&
        SUCCEEDED(from.get_ServiceName(service.Out())) &&
        SUCCEEDED(from.get_RemoteAddresses(remote.Out())) &&
        SUCCEEDED(from.get_LocalAddresses(local.Out())) &&
        SUCCEEDED(from.get_InterfaceTypes(types.Out())) &&
        SUCCEEDED(from.get_Interfaces(&interfaces));
    // Taken before VariantClear, which frees whatever get_Interfaces gave on every path. A
    // property never reached stays VT_EMPTY, so the flag reads false.
    rule.interfaces_named = interfaces.vt != VT_EMPTY && interfaces.vt != VT_NULL;
    VariantClear(&interfaces);
    if (!read) {
        return std::nullopt;
    }
    rule.name = name.Text();
    rule.enabled = enabled != VARIANT_FALSE;
    rule.allow = action == NET_FW_ACTION_ALLOW;
    rule.local_ports = ports.Text();
    rule.application = application.Text();
    rule.service = service.Text();
    rule.remote_addresses = remote.Text();
    rule.local_addresses = local.Text();
    rule.interface_types = types.Text();
    // An empty application means the rule covers every program. Otherwise the path is expanded and
    // normalised, so "%ProgramFiles%\X\x.exe" matches the program, letter case ignored.
    const std::wstring path = application.Wide();
    rule.program = path.empty()                              ? RuleProgram::Any
                   : SamePath(ComparablePath(path), program) ? RuleProgram::XPlane
                                                             : RuleProgram::Other;
    return rule;
}
