// `pawnroll save ...` on its own, for the scripted tests: the same command, without the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/save_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunSaveCommand(args, std::cin, std::cout, std::cerr);
}
