// The journeys' main: the app's windows on a real X server.
#include "support/TestMain.h"

int main(int argc, char **argv)
{
    return vesmar::test::runTests(argc, argv, vesmar::test::TestDisplay::X11);
}
