/*
 * The program's entry point, which hands the arguments to RunZemiUI and returns its result.
 */
#include "app/shell/program/App.h"

int main(int argc, char** argv)
{
    return RunZemiUI(argc, argv);
}
