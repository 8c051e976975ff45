// The text console: banners and error lines. Lines go to standard output; a
// test may catch them instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

void ConsoleLine(std::string_view text);
// Error lines of the command-line tools go to standard error.
void ConsoleError(std::string_view text);

// Routes console lines to a function (nullptr: back to the terminal).
using ConsoleSink = std::function<void(std::string_view)>;
void SetConsoleSink(ConsoleSink sink);
