// Shared main of every test binary but the journeys: offscreen (see runTests).
#include "support/TestMain.h"

int main(int argc, char **argv)
{
    return vesmar::test::runTests(argc, argv, vesmar::test::TestDisplay::Offscreen);
}
