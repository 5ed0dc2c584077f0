// The plugin's hold on COM objects, the texts they hand over, and COM itself on a thread. Any
// thread; each object is its thread's own.
#pragma once

#include <objbase.h>
#include <oleauto.h>

#include <string>

#include "support/utf16.h"

// One reference to a COM object, released when it goes.
template <typename Interface>
class Com {
  public:
    Com() = default;
    ~Com() { Reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    void Reset() {
        if (pointer_ != nullptr) {
            pointer_->Release();
            pointer_ = nullptr;
        }
    }
    Interface** Out() {
        Reset();
        return &pointer_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    Interface* operator->() const { return pointer_; }
    Interface& operator*() const { return *pointer_; }

  private:
    Interface* pointer_ = nullptr;
};

// A text COM hands over, freed when it goes.
class Bstr {
  public:
    Bstr() = default;
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR* Out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    std::wstring Wide() const { return text_ == nullptr ? L"" : std::wstring(text_); }
    std::string Text() const {
        const std::wstring wide = Wide();
        return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
    }

  private:
    BSTR text_ = nullptr;
};

// COM on the calling thread, from construction to destruction.
class ComApartment {
  public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};
