// farspcfg: the sysop's set-up program.
#include "setup/setup.h"

int main(int argc, char** argv) { return setup::program_main(argc, argv); }
