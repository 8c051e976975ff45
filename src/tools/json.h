// A small JSON writer for the command-line tools (--inspect, --simulate --json).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// `text` as a JSON string, quotes included. The game's texts are bytes of the
// DOS code page, not UTF-8: each byte outside printable ASCII is written as
// \u00XX, so the output is always valid JSON and every byte can be read back.
std::string JsonString(std::string_view text);

// Compact JSON (as JsonWriter writes it) laid out for a person: one member or
// element a line, indented by two blanks a level, "name": value. An array of
// plain values that fits in a short line stays on one line ([1, 2, 3]). Only
// blanks and line ends are added: the content is the same.
std::string PrettyJson(std::string_view json);

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of an object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& Value(std::int64_t v);
    JsonWriter& Value(double v);
    JsonWriter& Bool(bool v);
    // A text of the game, escaped as JsonString does.
    JsonWriter& String(std::string_view text);
    JsonWriter& Null();

    template <typename T> JsonWriter& Member(std::string_view name, T v) {
        Key(name);
        if constexpr (std::is_same_v<T, bool>) {
            return Bool(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            return Value(static_cast<double>(v));
        } else if constexpr (std::is_integral_v<T>) {
            return Value(static_cast<std::int64_t>(v));
        } else {
            return String(v);
        }
    }

    const std::string& Text() const { return out_; }

  private:
    void BeforeValue();
    std::string out_;
    std::vector<bool> first_; // one entry per open container: no member written yet
    bool afterKey_ = false;
};
