// Prints the data folder the running program finds for itself, for the tests that copy this
// program into installed and non-installed layouts.
#include <cstdio>

#include "platform/DataDirectory.h"

int main() {
    std::printf("%s\n", platform::installedDataDirectory().c_str());
    return 0;
}
