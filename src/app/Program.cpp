#include "app/Program.h"

namespace burrow::app {

int RunProgram(int, char**) { return 0; }

}  // namespace burrow::app
