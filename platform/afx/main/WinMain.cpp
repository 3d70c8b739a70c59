// The process entry point: hands over to the class library, which finds the
// program's application object.
#include "afxwin.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
