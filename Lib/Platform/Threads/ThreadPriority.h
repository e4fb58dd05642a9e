#pragma once

// Gives the calling thread the lowest scheduling priority (the highest nice
// value), so that background work yields to everything else. The toolkit's
// own priority setting has no effect on Linux's normal scheduling class.
// False when the system refuses.
bool LowerCurrentThreadPriority();
