// The player's entry point.
#include <string>
#include <vector>

#include "app/Player.h"

int main(int argc, char** argv) {
    return kelmar::runPlayer(std::vector<std::string>(argv + 1, argv + argc));
}
