// The one rule by which a GPU test is skipped: a condition of this machine's device
// (above all, that it cannot give an EGL device with OpenGL 4.5 core), with its reason.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/GpuStart.h"

// Skips the calling test (or its fixture's SetUp) when the condition holds on this
// machine's device, giving the reason. Every GPU test skips this way and no other.
#define VETREL2_SKIP_GPU_TEST_IF(condition, reason)                                                                    \
    do {                                                                                                               \
        if (condition)                                                                                                 \
            GTEST_SKIP() << "GPU test skipped: " << (reason);                                                          \
    } while (false)

// Skips when there is no GPU device at all.
#define VETREL2_REQUIRE_GPU()                                                                                          \
    do {                                                                                                               \
        std::string gpuReason;                                                                                         \
        VETREL2_SKIP_GPU_TEST_IF(!TestSupport::gpuAvailable(gpuReason), "no EGL/OpenGL 4.5 device: " + gpuReason);     \
    } while (false)
