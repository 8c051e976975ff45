/*
 * Builds compact JSON text in one growing string and can lay such text out again with line ends
 * and indents. Every value and every key passes BeforeValue first, which decides on the comma from
 * two pieces of state: a stack with one flag per open container and a flag set by Key. The caller
 * has to pair Begin and End calls and follow each Key with one value, as nothing here checks it.
 * PrettyJson works on the finished text alone and expects the blank-free form the writer produces.
 */
#include "tools/json.h"

#include "rules/core/text.h"

#include <algorithm>
#include <cmath>

// A value right after a key takes no comma, since Key has already placed the one before the name.
// Writing a=1 and b=2 thus gives {"a":1,"b":2}.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    // Pushed after BeforeValue, so the comma question is settled for the enclosing container and
    // the new one starts with none.
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ += JsonString(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::int64_t v) {
    BeforeValue();
    out_ += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::Value(double v) {
    BeforeValue();
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    out_ += ShortestText(v);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ += JsonString(text);
    return *this;
}

namespace {

// The index just past the string that starts with the quote at `at`.
std::size_t StringEnd(std::string_view json, std::size_t at) {
    std::size_t i = at + 1;
    while (i < json.size() && json[i] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        i += json[i] == '\\' ? 2 : 1;
    }
    // An unterminated string ends with the text.
    return std::min(i + 1, json.size());
}

// Arrays of plain values no longer than this stay on one line.
constexpr std::size_t ShortArray = 72;

// The index of the ']' closing the array that opens at `at`, when the array
// holds no object or array and is short; npos otherwise.
std::size_t ShortFlatArrayEnd(std::string_view json, std::size_t at) {
    // The length is counted in the compact text, before blanks follow the commas.
    for (std::size_t i = at + 1; i < json.size() && i - at <= ShortArray;) {
        const char c = json[i];
        if (c == ']') {
            return i;
        }
        if (c == '[' || c == '{') {
            return std::string_view::npos;
        }
        i = c == '"' ? StringEnd(json, i) : i + 1;
    }
    return std::string_view::npos;
}

} // namespace

std::string PrettyJson(std::string_view json) {
    std::string out;
    out.reserve(json.size() * 2);
    int depth = 0;
    // depth is read by reference, so it has to change before the call: up after an opening
    // bracket, down before a closing one.
    auto newLine = [&] {
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        // Strings are copied whole, so brackets, commas and colons inside them are not taken for
        // structure.
        if (c == '"') {
            const std::size_t end = StringEnd(json, i);
            out.append(json.substr(i, end - i));
            i = end - 1;
            continue;
        }
        if ((c == '{' || c == '[') && i + 1 < json.size() &&
            (json[i + 1] == '}' || json[i + 1] == ']')) {
            out += c;
            out += json[++i];
            continue;
        }
        if (const std::size_t end = c == '[' ? ShortFlatArrayEnd(json, i) : std::string_view::npos;
            end != std::string_view::npos) {
            for (std::size_t k = i; k <= end; ++k) {
                if (json[k] == '"') {
                    const std::size_t stringEnd = StringEnd(json, k);
                    out.append(json.substr(k, stringEnd - k));
                    k = stringEnd - 1;
                } else {
                    out += json[k];
                    if (json[k] == ',') {
                        out += ' ';
                    }
                }
            }
            i = end;
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            out += c;
            ++depth;
            newLine();
            break;
        case '}':
        case ']':
            --depth;
            newLine();
            out += c;
            break;
        case ',':
            out += c;
            newLine();
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    out += '"';
    return out;
}
