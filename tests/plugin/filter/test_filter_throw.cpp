// A filter plug-in written in C++ whose processing functions throw: the exception leaves
// the plug-in's frames, which the host must catch at the call without losing anything.
#include <stdexcept>

#include "filter.h"

namespace {

bool throwVideo(FILTER_PROC_VIDEO*) { throw std::runtime_error("video went wrong"); }
bool throwAudio(FILTER_PROC_AUDIO*) { throw 42; }

FILTER_PLUGIN_TABLE table = { FILTER_PLUGIN_FLAG_VIDEO | FILTER_PLUGIN_FLAG_AUDIO, L"test THROW", nullptr,
    L"test filter plug-in THROW", nullptr, throwVideo, throwAudio };

} // namespace

PLUGIN_EXPORT FILTER_PLUGIN_TABLE* GetFilterPluginTable() { return &table; }
