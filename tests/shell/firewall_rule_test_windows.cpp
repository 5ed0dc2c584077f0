// A Windows Firewall rule's fields as the firewall check reads them from the rule's COM object:
// each field where the judgement looks for it, a rule's program compared with X-Plane's, and a
// rule that cannot be read all through not taken at all. Wine's firewall lists no rules, so the
// test plays the rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/firewall_program_windows.h"
#include "shell/firewall_rule_windows.h"
#include "support/utf16.h"

namespace {

// An INetFwRule whose getters answer from its members; its setters are never called.
class PlayedRule : public INetFwRule {
  public:
    // The defaults make an enabled inbound TCP allow rule on port 1234 for the private profile;
    // each case changes only what it tests.
    std::wstring name = L"X-Plane 12";
    std::wstring application;  // empty: none, as for a rule for every program
    std::wstring service;
    std::wstring local_ports = L"1234";
    std::wstring remote_addresses = L"*";
    std::wstring local_addresses = L"*";
    std::wstring interface_types = L"All";
    NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_IN;
    NET_FW_ACTION action = NET_FW_ACTION_ALLOW;
    LONG profiles = NET_FW_PROFILE2_PRIVATE;
    LONG protocol = 6;
    VARIANT_BOOL enabled = VARIANT_TRUE;
    // When set, get_Interfaces answers with a named interface; otherwise it answers with an empty
    // VARIANT.
    bool interfaces_named = false;
    HRESULT ports_result = S_OK;  // of get_LocalPorts

    // Every interface is refused and the out pointer is cleared, so the object can only be used
    // through its own INetFwRule methods.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed at 1 and nothing is ever deleted: each rule lives on the test loop's
    // stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The rule offers no type information or late-bound calls, only its vtable getters.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override { return Text(name, out); }
    // The fields the judgement does not look at answer as fixed texts.
    HRESULT STDMETHODCALLTYPE get_Description(BSTR* out) override { return Text(L"", out); }
    HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR* out) override {
        return Text(application, out);
    }
    HRESULT STDMETHODCALLTYPE get_ServiceName(BSTR* out) override { return Text(service, out); }
    HRESULT STDMETHODCALLTYPE get_Protocol(LONG* out) override { return Value(protocol, out); }
    HRESULT STDMETHODCALLTYPE get_LocalPorts(BSTR* out) override {
        // A failing ports_result is returned without setting *out; the last case uses this to make
        // the whole rule unreadable.
        return FAILED(ports_result) ? ports_result : Text(local_ports, out);
    }
    HRESULT STDMETHODCALLTYPE get_RemotePorts(BSTR* out) override { return Text(L"*", out); }
    HRESULT STDMETHODCALLTYPE get_LocalAddresses(BSTR* out) override {
        return Text(local_addresses, out);
    }
    HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR* out) override {
        return Text(remote_addresses, out);
    }
    HRESULT STDMETHODCALLTYPE get_IcmpTypesAndCodes(BSTR* out) override { return Text(L"", out); }
    HRESULT STDMETHODCALLTYPE get_Direction(NET_FW_RULE_DIRECTION* out) override {
        return Value(direction, out);
    }
    HRESULT STDMETHODCALLTYPE get_Interfaces(VARIANT* out) override {
        // VariantInit leaves VT_EMPTY, which is the answer for a rule that names no interface.
        VariantInit(out);
        if (interfaces_named) {
            out->vt = VT_BSTR;
            out->bstrVal = SysAllocString(L"Wi-Fi");
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_InterfaceTypes(BSTR* out) override {
        return Text(interface_types, out);
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* out) override {
        return Value(enabled, out);
    }
    HRESULT STDMETHODCALLTYPE get_Grouping(BSTR* out) override { return Text(L"", out); }
    HRESULT STDMETHODCALLTYPE get_Profiles(LONG* out) override { return Value(profiles, out); }
    HRESULT STDMETHODCALLTYPE get_EdgeTraversal(VARIANT_BOOL* out) override {
        // Edge traversal is always off and cannot be changed by a case.
        return Value<VARIANT_BOOL>(VARIANT_FALSE, out);
    }
    HRESULT STDMETHODCALLTYPE get_Action(NET_FW_ACTION* out) override { return Value(action, out); }

    // No setter changes anything; the rule is only ever read.
    HRESULT STDMETHODCALLTYPE put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Description(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ApplicationName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ServiceName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Protocol(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LocalPorts(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RemotePorts(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LocalAddresses(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IcmpTypesAndCodes(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Direction(NET_FW_RULE_DIRECTION) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Interfaces(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_InterfaceTypes(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Grouping(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Profiles(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EdgeTraversal(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Action(NET_FW_ACTION) override { return E_NOTIMPL; }

  private:
    // An empty text comes as no text at all, as Windows gives a field that is not set.
    static HRESULT Text(const std::wstring& value, BSTR* out) {
        *out = value.empty() ? nullptr : SysAllocString(value.c_str());
        // An empty member therefore yields S_OK with a null BSTR, so the reader has to take null
        // as empty text: case one's "program any ()" and "service  " come from this.
        return S_OK;
    }
    template <typename T>
    static HRESULT Value(T value, T* out) {
        *out = value;
        return S_OK;
    }
};

// The fields the judgement looks at, in one line.
std::string Fields(const std::optional<FirewallRule>& rule) {
    // A rule that could not be read prints only "not read", whatever its fields hold.
    if (!rule) {
        return "not read";
    }
    // An outbound rule prints just "outbound", so that case checks the direction alone.
    if (!rule->inbound) {
        return "outbound";
    }
    // The array is indexed by the program enum's integer value, so its order follows the
    // enumerators' values.
    const char* programs[] = {"any", "X-Plane", "other"};
    // For the untouched rule this gives "\"X-Plane 12\" on allow profiles 2 protocol 6 ports 1234
    // program any () service  remote * local * types All"; an empty field leaves two spaces
    // between its label and the next one.
    return "\"" + rule->name + "\" " + (rule->enabled ? "on" : "off") + " " +
           (rule->allow ? "allow" : "block") + " profiles " + std::to_string(rule->profiles) +
           " protocol " + std::to_string(rule->protocol) + " ports " + rule->local_ports +
           " program " + programs[static_cast<int>(rule->program)] + " (" + rule->application +
           ") service " + rule->service + " remote " + rule->remote_addresses + " local " +
           rule->local_addresses + " types " + rule->interface_types +
           (rule->interfaces_named ? " named interfaces" : "");
}

TEST(FirewallRule, EachFieldIsReadWhereTheJudgementLooksForIt) {
    // The test's own executable stands in for X-Plane, so a rule naming this path is judged
    // "X-Plane".
    const std::wstring program = ThisProgram();
    std::wstring upper = program;
    // The capitalised path must still be judged X-Plane's, so the comparison ignores case, while
    // the application text is printed as the rule wrote it.
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // The wstring becomes a u16string element by element, which holds because wchar_t is 16 bits
    // on Windows.
    const std::string upper_text = Utf16ToUtf8(std::u16string(upper.begin(), upper.end()));
    const struct {
        const char* what;
        std::function<void(PlayedRule&)> change;
        std::string fields;
    } cases[] = {
        {"an allow rule for any program on port 1234", [](PlayedRule&) {},
         "\"X-Plane 12\" on allow profiles 2 protocol 6 ports 1234 program any () service  "
         "remote * local * types All"},
        {"X-Plane's block rule, written in capitals, off, on every profile",
         [&](PlayedRule& rule) {
             rule.application = upper;
             rule.action = NET_FW_ACTION_BLOCK;
             rule.enabled = VARIANT_FALSE;
             // NET_FW_PROFILE2_ALL prints as 2147483647.
             rule.profiles = NET_FW_PROFILE2_ALL;
             // In Windows Firewall, protocol 256 means any protocol.
             rule.protocol = 256;
             // Clearing the ports makes the getter give a null BSTR, printed as nothing after
             // "ports".
             rule.local_ports.clear();
         },
         "\"X-Plane 12\" off block profiles 2147483647 protocol 256 ports  program X-Plane (" +
             upper_text + ") service  remote * local * types All"},
        {"another program's rule, narrowed",
         [](PlayedRule& rule) {
             // Any path other than this program's gives "other".
             rule.application = L"C:\\Games\\Other\\other.exe";
             rule.service = L"*";
             rule.remote_addresses = L"LocalSubnet";
             rule.local_addresses = L"10.8.0.2";
             rule.interface_types = L"Wireless,Lan";
             rule.interfaces_named = true;
             // The expected line holds the UTF-8 bytes of this name, since Fields prints the
             // rule's text as UTF-8.
             rule.name = L"R\u00e8gle";
         },
         "\"R\xc3\xa8gle\" on allow profiles 2 protocol 6 ports 1234 program other "
         "(C:\\Games\\Other\\other.exe) service * remote LocalSubnet local 10.8.0.2 types "
         "Wireless,Lan named interfaces"},
        {"an outbound rule", [](PlayedRule& rule) { rule.direction = NET_FW_RULE_DIR_OUT; },
         "outbound"},
        {"a field that cannot be read",
         [](PlayedRule& rule) { rule.ports_result = E_ACCESSDENIED; }, "not read"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh rule, so the changes of one case never reach the next.
        PlayedRule rule;
        c.change(rule);
        // The rule's application is compared with ComparablePath(program), the form ReadRule is
        // given for X-Plane.
        EXPECT_EQ(Fields(ReadRule(rule, ComparablePath(program))), c.fields) << c.what;
    }
}

}  // namespace
