/*
 * Hands the arguments to braxel::Main and returns its exit status.
 */
#include "app/main_program.h"

int main(int argc, char **argv) { return braxel::Main(argc, argv); }
