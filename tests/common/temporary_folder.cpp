/*
 * Makes a new, empty folder under the system's temporary folder by trying random names until
 * std::filesystem::create_directory reports that it created one.
 */
#include "temporary_folder.h"

#include <random>
#include <stdexcept>

std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // sizeof kLetters counts the closing NUL, so 37 - 2 = 36 gives indices 0 to 35: the 36 letters
    // and digits.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    // After 100 taken names it gives up and throws std::runtime_error.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + "-";
        for (int i = 0; i < 8; ++i) {
            name += kLetters[letter(random)];
        }
        // False when the name is taken: another attempt.
        if (std::filesystem::create_directory(parent / name)) {
            return parent / name;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + parent.string());
}
