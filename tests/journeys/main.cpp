// The journeys share one application object on Qt's offscreen platform;
// nothing may escape a handler the view runs.
#include "QtTestSupport.h"

int main(int argc, char** argv) { return qttest::RunViewTests(argc, argv, true); }
