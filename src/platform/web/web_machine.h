// The web machine: the game on a canvas in a browser page (emscripten). The
// page's script (web/pre.js) queues the input and draws what it is given;
// this side turns them into the PC's and yields to the page in every wait.
#pragma once

#include "platform/machine.h"

#include <functional>
#include <memory>
#include <string>

struct WebOptions {
    bool NoSound = false;
    // Runs one of our programs (the viewer) inside the page on this
    // machine with its one argument; returns its exit code.
    std::function<int(const std::string& argument)> RunProgram;
};

// Creates the web machine; install it with SetMachine.
std::unique_ptr<Machine> CreateWebMachine(const WebOptions& options);
