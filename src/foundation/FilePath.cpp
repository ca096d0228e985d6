/*
 * Converts each path once, at construction; os_ is made from wide_, so wide_ must be initialised
 * first.
 */
#include "foundation/FilePath.h"

#include <utility>

#include "foundation/StringHelper.h"

namespace System {

FilePath::FilePath(std::wstring path)
    : wide_(std::move(path))
    , os_(toNarrow(wide_))
{
}

FilePath::FilePath(const wchar_t* path)
    : FilePath(std::wstring(path ? path : L""))
{
}

} // namespace System
