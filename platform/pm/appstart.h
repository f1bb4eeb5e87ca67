// The window system's start around the making of the application object (appstart.cpp).
#pragma once

namespace pm {

// Called just before the application object is made, while no other thread runs: starts the
// work that can go on beside it.
void PrepareApplicationStart();
// Called just after: waits for that work and puts the environment back as it was given.
void FinishApplicationStart();

}  // namespace pm
