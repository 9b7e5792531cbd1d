// The chief header of the project's own C++ code: every routine that a program may
// call (cotter/cotter.hpp, the header that programs include), and the boundary to the
// platform under the library.
#pragma once

#include "cotter/cotter.hpp"

#include "platform/platform.hpp"

// What the library keeps in its namespace, so that no name of a program's meets it, the
// project's own code names as its own.
using namespace cotter;
