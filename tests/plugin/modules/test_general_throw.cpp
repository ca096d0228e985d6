// A general plug-in written in C++ whose edit-menu entry lets an exception leave it.
#include <stdexcept>

#include "general.h"

namespace {
HOST_APP_TABLE* host;

void throwing(EDIT_SECTION* edit)
{
    edit->create_object(L"図形", 0, 0, 10);
    throw std::runtime_error("the plug-in's own error");
}
} // namespace

PLUGIN_EXPORT void RegisterPlugin(HOST_APP_TABLE* table)
{
    host = table;
    host->registerEditMenu(L"Throw", throwing);
}
