// The player's entry point. Playback arrives with the run loop; until then the
// executable only answers --help honestly.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: kelmar [options]   (the player is not yet playable)");
            return 0;
        }
    }
    std::fputs("kelmar: not yet playable: the run loop has not been built yet\n", stderr);
    return 1;
}
