// Golden pictures of the 2-D drawing tests: PNG files under tests/fixtures/golden,
// compared through the one image check. With VETREL2_WRITE_GOLDEN=1 a missing golden is
// written from the actual picture instead (to be looked at before it is committed).
#pragma once

#include <string>

#include "support/ImageCheck.h"

namespace MediaTest {

// The actual image against the golden of that name, channel tolerance in 0 … 1.
::testing::AssertionResult matchesGolden(const std::string& name, const TestSupport::Image& actual, float tolerance);

// Places a picture into a larger sheet at (x, y).
void placeImage(TestSupport::Image& sheet, const TestSupport::Image& picture, uint32_t x, uint32_t y);

} // namespace MediaTest
