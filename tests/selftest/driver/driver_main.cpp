// selftest_driver: runs the console's catalogue self-tests (see Driver.h).
#include <iostream>

#include "Driver.h"

int main(int argc, char** argv) { return selftest::DriverMain(argc, argv, std::cout, std::cerr); }
