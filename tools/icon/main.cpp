// kelmar-make-icon OUT.svg: writes the program's icon for the desktop menu.

#include <cstdio>
#include <fstream>

#include "Icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kelmar-make-icon OUT.svg\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << kelmar::icon::iconSvg();
    out.close();
    if (!out) {
        std::fprintf(stderr, "kelmar-make-icon: %s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
