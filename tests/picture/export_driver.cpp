// The export command alone, as main() runs it.
#include "picture/export.h"

int main(int argc, char** argv) { return picture::runExport(argc, argv); }
