/*
 * Hands the command line to RunProgram and returns its exit status.
 */
#include "control/program.h"

int main(int argc, char** argv) { return vorn::RunProgram(argc, argv); }
