// The program: its arguments handed to the application shell, which runs everything.
#include <clocale>
#include <string>
#include <vector>

#include "app/Program.h"
#include "foundation/StringHelper.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Numbers in files are always written and read in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    App::Program::Options options;
    options.programPath = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i)
        options.arguments.push_back(System::toWide(std::string(argv[i])));
    return App::Program::run(argc, argv, std::move(options));
}
