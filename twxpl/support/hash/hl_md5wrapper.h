// MD5 (RFC 1321) behind the hashwrapper interface. One thread at a time per instance.
#pragma once

#include <memory>
#include <string>

#include "hl_hashwrapper.h"
#include "hl_md5.h"

class md5wrapper : public hashwrapper {
  public:
    md5wrapper();

  protected:
    std::string hashIt() override;
    std::string convToString(unsigned char* data) override;
    void updateContext(unsigned char* data, unsigned int len) override;
    void resetContext() override;
    std::string getTestHash() override;

  private:
    std::unique_ptr<MD5> md5_;
    // Left unset here: every digest operation starts by resetting it.
    HL_MD5_CTX ctx_;
};
