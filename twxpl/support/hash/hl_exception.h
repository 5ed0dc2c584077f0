// The hash library's error: a code and a text, thrown by value. Any thread.
#pragma once

#include <string>
#include <utility>

enum hlerrors {
    HL_FILE_READ_ERROR = 1,     // getHashFromFile could not open the file
    HL_VERIFY_TEST_FAILED = 2,  // test() computed a different digest from the known one
};

class hlException {
  public:
    hlException(hlerrors error_number, std::string error_message)
        : error_number_(error_number), error_message_(std::move(error_message)) {}

    hlerrors error_number() const { return error_number_; }
    const std::string& error_message() const { return error_message_; }

  private:
    hlerrors error_number_;
    std::string error_message_;
};
