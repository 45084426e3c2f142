// The view's tests share one application object on Qt's offscreen platform.
#include "QtTestSupport.h"

int main(int argc, char** argv) { return qttest::RunViewTests(argc, argv, false); }
