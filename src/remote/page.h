// The page a link opens: plain HTML and JavaScript, served by the host.
#pragma once

#include <string_view>

std::string_view RemotePage();
