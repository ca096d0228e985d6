// Program entry: starts the services in order, runs, and releases them in reverse.
#include <clocale>
#include <cstdio>

#include "foundation/Log.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Numbers in files are always written and read in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    System::Log::info("main", "vetrel2 started");
    return 0;
}
