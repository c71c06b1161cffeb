/*
 * Passes the arguments to `velmora::main` and returns its exit status.
 */
#include "entry.hpp"

int main(int argc, char** argv) { return velmora::main(argc, argv); }
