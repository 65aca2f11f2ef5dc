// revolve: moves the planets along their orbits once a day.
#include "revolve/revolve.h"

int main(int argc, char** argv) { return revolve::program_main(argc, argv); }
