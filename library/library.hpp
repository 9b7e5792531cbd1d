// The chief header of the project's own C++ code: every routine that a program may
// call (cotter/cotter.hpp, the header that programs include), and the boundary to the
// platform under the library.
#pragma once

#include "cotter/cotter.hpp"

#include "platform/platform.hpp"
