// A short text put together without touching the heap: labels and notices of
// the battle view.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

// Holds up to 80 characters and silently drops the rest. View() points into this object, so the
// result must not outlive it.
class TextBuffer {
  public:
    TextBuffer& Add(std::string_view text) {
        for (char c : text) {
            if (length_ < chars_.size()) {
                chars_[length_++] = c;
            }
        }
        return *this;
    }
    TextBuffer& Add(long value) {
        // A 64-bit long needs at most 20 characters with its sign, so to_chars has enough room.
        std::array<char, 24> digits{};
        auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        return Add(
            std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
    }
    TextBuffer& Add(int value) { return Add(static_cast<long>(value)); }
    std::string_view View() const { return {chars_.data(), length_}; }

  private:
    std::array<char, 80> chars_{};
    std::size_t length_ = 0;
};
