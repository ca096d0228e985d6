// The one desktop application object the dialog tests open their dialogs in.
#include <gtest/gtest.h>

#include "support/DesktopApplication.h"

namespace {

auto* const environment = testing::AddGlobalTestEnvironment(new TestSupport::DesktopApplicationEnvironment);

} // namespace
