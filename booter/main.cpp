/*
 * Hands the command line to RunBooter, whose result becomes the exit code.
 */
#include "booter/Booter.h"

int main(int argc, char** argv)
{
    BooterStart start;
    start.arguments = BooterArguments(argc, argv);
    return RunBooter(start);
}
