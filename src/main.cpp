/*
 * Hands the command line to lq::shell::run, which does the work.
 */
#include "shell/run.h"

int main(int argc, char** argv) { lq::shell::run(argc, argv); }
