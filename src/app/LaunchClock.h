#pragma once
// Time since this process was launched, by the kernel's record of its
// start: what a person waiting for the show has waited, program loading
// included.

namespace kelmar {

double secondsSinceLaunch();

}  // namespace kelmar
