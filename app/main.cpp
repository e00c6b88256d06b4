/*
 * Hands the command line to RunKalvesta, whose result becomes the exit code.
 */
#include "app/KalvestaMain.h"

int main(int argc, char *argv[])
{
    return RunKalvesta(argc, argv);
}
