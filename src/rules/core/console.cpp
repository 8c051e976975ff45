/*
 * Both writers pass the text to one shared sink when it is set, otherwise to stdio with a newline
 * added.
 */
#include "rules/core/console.h"

#include <cstdio>

namespace {
// Built on first call, so static initializers elsewhere can already print.
ConsoleSink& Sink() {
    static ConsoleSink sink;
    return sink;
}
} // namespace

void ConsoleLine(std::string_view text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ConsoleError(std::string_view text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void SetConsoleSink(ConsoleSink sink) {
    Sink() = std::move(sink);
}
