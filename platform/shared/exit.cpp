// The chain of exit steps, run newest first on every way out.
#include "platform/exit.h"
#include "platform/frontend.h"

namespace platform {

namespace {
constexpr int max_steps = 8;
ExitStep steps[max_steps];
int step_count = 0;
}

void exit_steps_reset()
{
    step_count = 0;
}

void add_exit_step(ExitStep step)
{
    if (step_count < max_steps) steps[step_count++] = step;
}

void exit_program(uint8_t code)
{
    // A step that ends the program again must not run the chain twice.
    while (step_count > 0) {
        ExitStep step = steps[--step_count];
        step();
    }
    frontend::finish(code);
}

} // namespace platform
