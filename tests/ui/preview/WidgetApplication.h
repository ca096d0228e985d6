// A widget application object for the whole test program (offscreen platform).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <memory>

namespace PreviewTest {

// Creates one QApplication for the test program and drops it at the end, unless an application
// object already exists.
class WidgetApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        // Constructing QApplication on Unix applies the user's locale, so the decimal point is
        // restored after it.
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { application_.reset(); }

private:
    // QApplication refers to argc and argv for its whole life, so they are members declared before
    // it.
    int argc_ = 1;
    char name_[16] = "vetrel2-tests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<QApplication> application_;
};

} // namespace PreviewTest
